#pragma once
// Translation of the suite's SQL Server statements into Oracle's dialect by
// a fixed chain of textual rules.

#include <QString>
#include <QStringView>

namespace db {

// The statement translated, or unchanged when `connectionString` does not
// name Oracle. Raises plat::RuntimeError for texts it cannot translate.
QString OracleDicc(const QString& connectionString, const QString& valor);

// True when the text of a quoted literal is a date: d/m/yyyy or d/m/yy
// (years 00-29 are 20xx, 30-99 are 19xx), or yyyy/m/d, with "/", "-" or "."
// between the parts, optionally a time h:mm[:ss] after blanks or "T", and
// blanks around. `ddmmyyyy` receives the date as DD/MM/YYYY.
bool FechaLiteral(QStringView literal, QString& ddmmyyyy);

}  // namespace db
