// The script runner: a SQL Server script (several statements, GO separators,
// SET NOCOUNT lines, transaction commands) executed on a connection one
// statement at a time. The text is read once from left to right: each
// keyword's next occurrence is remembered and searched again only when the
// reading has passed it, so the cost grows with the length of the script.
#include "db/script_runner.h"

#include "db/oracle_dialect.h"
#include "db/texto_sql.h"
#include "platform/ado/ado_connection.h"

#include <array>

namespace db {

namespace {

constexpr Qt::CaseSensitivity kCi = Qt::CaseInsensitive;

// Where statements start, searched anywhere in the text.
const std::array<QString, 12>& PalabrasClave() {
    static const std::array<QString, 12> kPalabras = {
        QStringLiteral("INSERT "),      QStringLiteral("DELETE "),   QStringLiteral("UPDATE "),
        QStringLiteral("CREATE "),      QStringLiteral("DROP "),     QStringLiteral("ALTER "),
        QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
        QStringLiteral("IF NOT EXIST"), QStringLiteral("IF EXIST"),  QStringLiteral("GRANT "),
    };
    return kPalabras;
}

// First keyword occurrence at or after a position that only moves forward.
class BuscadorPalabras {
public:
    explicit BuscadorPalabras(QStringView texto) : texto_(texto) { proxima_.fill(kSinBuscar); }

    qsizetype Siguiente(qsizetype desde) {
        qsizetype mejor = -1;
        const auto& palabras = PalabrasClave();
        for (std::size_t k = 0; k < palabras.size(); ++k) {
            qsizetype& p = proxima_[k];
            if (p == kSinBuscar || (p >= 0 && p < desde)) p = texto_.indexOf(palabras[k], desde, kCi);
            if (p >= 0 && (mejor < 0 || p < mejor)) mejor = p;
        }
        return mejor;
    }

private:
    static constexpr qsizetype kSinBuscar = -2;
    QStringView texto_;
    std::array<qsizetype, 12> proxima_{};
};

// A transaction command alone on its line keeps the line feed that ends it
// (only carriage returns become blanks), so the comparison ignores it.
bool Es(QStringView sentencia, const QString& orden) { return sentencia.trimmed().compare(orden, kCi) == 0; }

class DestinoConexion : public DestinoGuion {
public:
    explicit DestinoConexion(plat::Connection& cnn) : cnn_(cnn) {}
    void IniciaTransaccion() override { cnn_.BeginTrans(); }
    void ConfirmaTransaccion() override { cnn_.CommitTrans(); }
    void DeshaceTransaccion() override { cnn_.RollbackTrans(); }
    long Ejecuta(const QString& sentencia) override {
        long filas = 0;
        cnn_.Execute(sentencia, &filas, -1);
        return filas;
    }

private:
    plat::Connection& cnn_;
};

// Error number the provider gives when a command returned no result set.
constexpr long kSinResultado = 265929;

}  // namespace

void NormalizaScript(QString& s) {
    const QString crlf = QStringLiteral("\r\n");
    const QString blanco = QStringLiteral(" ");
    s.replace(QStringLiteral("SET NOCOUNT ON"), QString(), kCi);
    s.replace(QStringLiteral("SET NOCOUNT OFF"), QString(), kCi);
    s.replace(QStringLiteral(" GO "), blanco, kCi);
    s.replace(crlf + QStringLiteral("GO "), blanco, kCi);
    s.replace(crlf + QStringLiteral("GO "), blanco, kCi);
    s.replace(crlf + QStringLiteral("GO") + crlf, blanco, kCi);
    s.replace(u'\r', u' ');
    s.replace(crlf, blanco);  // finds nothing any more: line feeds stay as they are
    s.replace(QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"), kCi);
    s.replace(QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"), kCi);
    s.replace(QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"), kCi);
    s.replace(QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"), kCi);
    s.replace(QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"), kCi);
    s.replace(QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"), kCi);
}

void RecorreScript(QString& sentencia, const std::function<void(QStringView)>& sentenciaLista) {
    qsizetype consumido = 0;
    try {
        const QStringView texto(sentencia);
        BuscadorPalabras buscador(texto);
        for (;;) {
            const qsizetype inicio = buscador.Siguiente(consumido);
            if (inicio < 0) break;
            const qsizetype siguiente = buscador.Siguiente(inicio + 1);
            const qsizetype fin = siguiente < 0 ? texto.size() : siguiente;
            sentenciaLista(texto::RecortaBlancos(texto.mid(inicio, fin - inicio)));
            consumido = fin;
        }
    } catch (...) {
        if (consumido > 0) sentencia.remove(0, consumido);
        throw;
    }
    if (consumido > 0) sentencia.remove(0, consumido);
}

QString FiltraSentencia(const QString& x) {
    if (x.contains(QStringLiteral("SET NOCOUNT"), kCi) || x.contains(QStringLiteral("IF NOT EXIST"), kCi))
        return QString();
    return x;
}

QString EjecutaScript(DestinoGuion& destino, const QString& connectionString, QString& sentencia,
                      long& recordsAffected) {
    static const QString kIniciar = QStringLiteral("SET TRANSACTION");
    static const QString kConfirmar = QStringLiteral("COMMIT");
    static const QString kDeshacer = QStringLiteral("ROLLBACK");

    NormalizaScript(sentencia);
    RecorreScript(sentencia, [&](QStringView s) {
        if (Es(s, kIniciar)) {
            destino.IniciaTransaccion();
        } else if (Es(s, kConfirmar)) {
            destino.ConfirmaTransaccion();
        } else if (Es(s, kDeshacer)) {
            destino.DeshaceTransaccion();
        } else {
            const QString traducida = FiltraSentencia(OracleDicc(connectionString, s.toString()));
            if (!texto::RecortaBlancos(traducida).isEmpty()) recordsAffected += destino.Ejecuta(traducida);
        }
    });
    return QString();
}

QString EjecutaScript(plat::Connection& cnn, const QString& connectionString, QString& sentencia,
                      long& recordsAffected) {
    DestinoConexion destino(cnn);
    EjecutaScript(destino, connectionString, sentencia, recordsAffected);
    plat::Errors& errores = cnn.errors();
    if (errores.Count() == 1 && errores.Item(0).Number == kSinResultado) errores.Clear();
    return QString();
}

}  // namespace db
