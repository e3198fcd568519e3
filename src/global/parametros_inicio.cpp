/*
 * Parses and builds the suite's start-up parameter strings: LeeParametro finds one key's value,
 * LeeParametrosInicio applies it to the eight keys, and the builders produce the INI-derived
 * parameter string and the connection string for a server marked with "#".
 */
#include "global/parametros_inicio.h"

namespace global {

namespace {
bool EsBlanco(QChar c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::optional<QString> LeeParametro(const QString& cadena, const QString& clave) {
    // An empty key would match at every position, so it gives nullopt at once.
    if (clave.isEmpty()) return std::nullopt;
    qsizetype desde = 0;
    while (true) {
        const qsizetype p = cadena.indexOf(clave, desde, Qt::CaseInsensitive);
        if (p < 0) return std::nullopt;
        qsizetype i = p + clave.size();
        while (i < cadena.size() && EsBlanco(cadena.at(i))) ++i;
        if (i < cadena.size() && cadena.at(i) == u'=') {
            const qsizetype inicio = i + 1;
            qsizetype fin = cadena.indexOf(u';', inicio);
            // Without a later ";" the value runs to the end: "@Caja= 2" gives "2" after trimming.
            if (fin < 0) fin = cadena.size();
            return cadena.mid(inicio, fin - inicio).trimmed();
        }
        // A match not followed by "=" is passed by searching again one character further: in
        // "@UsuarioLogeado=A; @Usuario=B" the key "@Usuario" first hits inside "@UsuarioLogeado",
        // sees "L", and then finds "B".
        desde = p + 1;
    }
}

ParametrosInicio LeeParametrosInicio(const QString& cadena) {
    ParametrosInicio r;
    r.parametroAdicional = LeeParametro(cadena, QStringLiteral("@ParametroAdicional")).value_or(QString());
    r.menu = LeeParametro(cadena, QStringLiteral("@Menu")).value_or(QString());
    r.servidor = LeeParametro(cadena, QStringLiteral("@Server")).value_or(QString());
    r.dbName = LeeParametro(cadena, QStringLiteral("@DbName")).value_or(QString());
    r.usuario = LeeParametro(cadena, QStringLiteral("@Usuario")).value_or(QString());
    r.password = LeeParametro(cadena, QStringLiteral("@Password")).value_or(QString());
    r.usuarioLogeado = LeeParametro(cadena, QStringLiteral("@UsuarioLogeado")).value_or(QString());
    r.caja = LeeParametro(cadena, QStringLiteral("@Caja")).value_or(QStringLiteral("1"));
    return r;
}

QString NormalizaServidor(const QString& servidor) {
    QString s = servidor;
    const qsizetype barra = s.indexOf(u'/');
    // The "/" is cut first: "host:1/SRV" gives "SRV", while "SRV:1433/x" gives "x".
    if (barra >= 0) s = s.mid(barra + 1);
    const qsizetype puerto = s.indexOf(u':');
    if (puerto >= 0) s = s.left(puerto);
    return s;
}

QString CadenaDesdeIni(const QString& servidor, const QString& dbName, const QString& usuario,
                       const QString& password) {
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + dbName +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;ombu@");
}

QString CadenaOracle(const QString& dbName, const QString& usuario, const QString& password) {
    return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + dbName + QStringLiteral(";User Id=") +
           usuario + QStringLiteral(";Password=") + password + QStringLiteral(";");
}

}  // namespace global
