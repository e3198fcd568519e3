#pragma once
// Translation of the suite's SQL Server statements into Oracle's dialect by
// a fixed chain of textual rules.

#include <QString>

namespace db {

// The statement translated, or unchanged when `connectionString` does not
// name Oracle. Raises plat::RuntimeError for texts it cannot translate.
QString OracleDicc(const QString& connectionString, const QString& valor);

}  // namespace db
