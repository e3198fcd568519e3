// Not built yet: the translation rules arrive with their own change; until
// then every text passes unchanged, which is what non-Oracle connections get.
#include "db/oracle_dialect.h"

namespace db {
QString OracleDicc(const QString&, const QString& valor) { return valor; }
}  // namespace db
