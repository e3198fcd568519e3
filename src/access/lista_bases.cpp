#include "access/lista_bases.h"

#include "platform/os/os_services.h"
#include "platform/os/text_file.h"
#include "platform/utility/utility_library.h"

#include <QFile>
#include <QFileInfo>

namespace acceso {

namespace {

constexpr int kCampos = 5;

bool EsBlanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A field value as it must be written to read back the same; nothing when
// it cannot be.
std::optional<QString> CampoEscrito(const QString& valor, QString* motivo) {
    auto falla = [&](const QString& texto) -> std::optional<QString> {
        if (motivo) *motivo = texto;
        return std::nullopt;
    };
    if (valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n')))
        return falla(QStringLiteral("el valor \"%1\" tiene un salto de linea").arg(valor.simplified()));
    if (plat::FromWindows1252(plat::ToWindows1252(valor)) != valor)
        return falla(QStringLiteral("el valor \"%1\" tiene caracteres que el archivo no puede guardar").arg(valor));
    const bool conComa = valor.contains(QLatin1Char(','));
    if (!conComa && !valor.startsWith(QLatin1Char('"'))) return valor;
    if (valor.contains(QLatin1Char('"')))
        return falla(QStringLiteral("el valor \"%1\" tiene comillas y comas a la vez").arg(valor));
    return QLatin1Char('"') + valor + QLatin1Char('"');
}

}  // namespace

QString RutaListaBases() {
    return plat::UtilityLibrary::AgregaBarra(plat::os::ProgramFolder()) + QStringLiteral("BASES.TXT");
}

std::optional<QStringList> CamposLinea(const QString& linea) {
    QStringList campos;
    const qsizetype n = linea.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && EsBlanco(linea[i])) ++i;
        QString campo;
        if (i < n && linea[i] == QLatin1Char('"')) {
            const qsizetype cierre = linea.indexOf(QLatin1Char('"'), i + 1);
            if (cierre < 0) return std::nullopt;
            campo = linea.mid(i + 1, cierre - i - 1);
            i = cierre + 1;
            while (i < n && EsBlanco(linea[i])) ++i;
            if (i < n && linea[i] != QLatin1Char(',')) return std::nullopt;
        } else {
            qsizetype fin = linea.indexOf(QLatin1Char(','), i);
            if (fin < 0) fin = n;
            campo = linea.mid(i, fin - i);
            while (!campo.isEmpty() && EsBlanco(campo.back())) campo.chop(1);
            i = fin;
        }
        campos << campo;
        if (campos.size() > kCampos) return std::nullopt;
        if (i >= n) break;
        ++i;  // the comma
    }
    if (campos.size() != kCampos) return std::nullopt;
    return campos;
}

std::optional<LineaBase> LeeLineaBase(const QString& linea) {
    const std::optional<QStringList> campos = CamposLinea(linea);
    if (!campos) return std::nullopt;
    const QStringList& c = *campos;
    return LineaBase{c[0], c[1], c[2], c[3], c[4]};
}

ListaBases LeeListaBases(const QString& ruta) {
    ListaBases lista;
    const QString local = plat::os::LocalPath(ruta);
    if (!QFileInfo(local).isFile()) return lista;
    bool ok = false;
    const QStringList lineas = plat::ReadLines1252(local, &ok);
    if (!ok) {
        QFile archivo(local);
        archivo.open(QIODevice::ReadOnly);
        lista.estado = ListaBases::Estado::Error;
        lista.error = archivo.errorString();
        return lista;
    }
    lista.estado = ListaBases::Estado::Leida;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (lineas[i].trimmed().isEmpty()) continue;
        if (std::optional<LineaBase> linea = LeeLineaBase(lineas[i]))
            lista.lineas << *linea;
        else
            lista.ilegibles << int(i + 1);
    }
    return lista;
}

QString ClaveConexion(const QString& dbName, const QString& servidor) {
    QString claveServidor = servidor.trimmed().toUpper();
    const qsizetype dosPuntos = claveServidor.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) claveServidor = claveServidor.left(dosPuntos);
    return dbName.trimmed().toUpper() + QStringLiteral(" / ") + claveServidor;
}

std::optional<QString> LineaRegistro(const QString& dbName, const QString& servidor, QString* motivo) {
    const QString base = dbName.trimmed();
    const QStringList valores = {ClaveConexion(base, servidor), base, base,
                                 plat::UtilityLibrary::CodificaTexto(base), servidor.trimmed()};
    QStringList campos;
    for (const QString& valor : valores) {
        std::optional<QString> campo = CampoEscrito(valor, motivo);
        if (!campo) return std::nullopt;
        campos << *campo;
    }
    return campos.join(QLatin1Char(','));
}

bool AgregaLineaBase(const QString& ruta, const QString& linea, QString* error) {
    const QString local = plat::os::LocalPath(ruta);
    QString texto = linea;
    {
        QFile archivo(local);
        if (archivo.exists() && archivo.size() > 0) {
            if (!archivo.open(QIODevice::ReadOnly) || !archivo.seek(archivo.size() - 1)) {
                if (error) *error = archivo.errorString();
                return false;
            }
            char ultimo = 0;
            if (archivo.read(&ultimo, 1) != 1) {
                if (error) *error = archivo.errorString();
                return false;
            }
            if (ultimo != '\n' && ultimo != '\r') texto.prepend(QStringLiteral("\r\n"));
        }
    }
    if (plat::AppendLine1252(local, texto)) return true;
    if (error) {
        QFile archivo(local);
        archivo.open(QIODevice::Append);
        *error = archivo.errorString();
    }
    return false;
}

}  // namespace acceso
