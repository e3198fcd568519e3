// Arbitrary text through the script runner on a recording destination (no
// database): it runs or raises the run-time error 5 of the translation,
// never anything else; the statements it cuts are the ones a plain search
// from every position finds, each starting at a keyword.
#include "db/script_runner.h"
#include "platform/core/runtime_error.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

const QStringList kPalabras = {QStringLiteral("INSERT "), QStringLiteral("DELETE "), QStringLiteral("UPDATE "),
                               QStringLiteral("CREATE "), QStringLiteral("DROP "), QStringLiteral("ALTER "),
                               QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
                               QStringLiteral("IF NOT EXIST"), QStringLiteral("IF EXIST"), QStringLiteral("GRANT ")};

bool EmpiezaPalabra(const QString& t, qsizetype i) {
    for (const QString& p : kPalabras)
        if (QStringView(t).mid(i).startsWith(p, Qt::CaseInsensitive)) return true;
    return false;
}

// The statements as a search from every position finds them.
QStringList CorteDeReferencia(const QString& t) {
    QStringList r;
    qsizetype inicio = -1;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool corte = i == t.size() || EmpiezaPalabra(t, i);
        if (!corte) continue;
        if (inicio >= 0) {
            QStringView s = QStringView(t).mid(inicio, i - inicio);
            while (!s.isEmpty() && s.front() == u' ') s = s.mid(1);
            while (!s.isEmpty() && s.back() == u' ') s.chop(1);
            r << s.toString();
        }
        inicio = i;
    }
    return r;
}

class Registro : public db::DestinoGuion {
public:
    void IniciaTransaccion() override {}
    void ConfirmaTransaccion() override {}
    void DeshaceTransaccion() override {}
    long Ejecuta(const QString& sentencia) override {
        if (sentencia.trimmed().isEmpty()) std::abort();
        return 1;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QString normalizado = texto;
    db::NormalizaScript(normalizado);
    QStringList cortadas;
    QString resto = normalizado;
    db::RecorreScript(resto, [&](QStringView s) { cortadas << s.toString(); });
    if (size <= 512 && cortadas != CorteDeReferencia(normalizado)) std::abort();
    if (!cortadas.isEmpty() && !resto.isEmpty()) std::abort();
    if (cortadas.isEmpty() && resto != normalizado) std::abort();

    static const QString oracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;");
    Registro destino;
    long filas = 0;
    QString guion = texto;
    try {
        db::EjecutaScript(destino, oracle, guion, filas);
    } catch (const plat::RuntimeError& e) {
        if (e.Number() != plat::err::InvalidProcedureCall) std::abort();
    }
    return 0;
}
