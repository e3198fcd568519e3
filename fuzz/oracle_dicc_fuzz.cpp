// Arbitrary text through the Oracle translation: it translates or raises the
// run-time error 5, never anything else. Also checks that a text is left
// alone on other connections and that the date-literal reader accepts
// exactly what the system's date parser accepts.
#include "db/oracle_dialect.h"
#include "platform/core/runtime_error.h"
#include "platform/ado/variant.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    static const QString oracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;");
    static const QString sqlServer = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;");
    if (db::OracleDicc(sqlServer, texto) != texto) std::abort();

    try {
        const QString r = db::OracleDicc(oracle, texto);
        if (texto.isEmpty() != r.isEmpty()) std::abort();
    } catch (const plat::RuntimeError& e) {
        if (e.Number() != plat::err::InvalidProcedureCall) std::abort();
    }

    if (size <= 64) {
        QString fecha;
        const bool es = db::FechaLiteral(texto, fecha);
        const QDateTime referencia = plat::ParseDate(texto);
        if (es != referencia.isValid()) {
            std::fprintf(stderr, "date reader disagrees on [%s]\n", texto.toUtf8().constData());
            std::abort();
        }
        if (es && fecha != referencia.date().toString(QStringLiteral("dd/MM/yyyy"))) std::abort();
    }
    return 0;
}
