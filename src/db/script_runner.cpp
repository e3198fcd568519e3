// Not built yet: the script runner arrives with its own change.
#include "db/script_runner.h"

#include "platform/runtime_error.h"

namespace db {
QString EjecutaScript(plat::Connection&, const QString&, QString&, long&) {
    throw plat::RuntimeError(plat::err::InvalidProcedureCall, QStringLiteral("The script runner is not built yet."));
}
QString FiltraSentencia(const QString& x) { return x; }
}  // namespace db
