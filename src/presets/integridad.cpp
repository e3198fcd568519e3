#include "presets/integridad.h"

#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/runtime_error.h"

namespace presets {

std::optional<QStringList> RevisaIntegridad(plat::Connection& cn, QString& motivo) {
    if (cn.Provider().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0) {
        motivo = QStringLiteral("--integrity checks embedded database files only; this connection is to a server (%1)")
                     .arg(cn.Provider());
        return std::nullopt;
    }
    QStringList problemas;
    try {
        auto rs = cn.Execute(QStringLiteral("PRAGMA integrity_check"));
        for (; rs && rs->State() != plat::adStateClosed && !rs->Eof(); rs->MoveNext()) {
            const QString linea = rs->Fields(0).Value().text();
            if (linea != QLatin1String("ok")) problemas << linea;
        }
    } catch (const plat::RuntimeError& e) {
        // A file damaged beyond reading fails the check itself: that is its finding.
        problemas << e.Description();
    }
    return problemas;
}

}  // namespace presets
