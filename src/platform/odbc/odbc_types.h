#pragma once
// ODBC column types as ADO names them (DataTypeEnum) and the sizes ADO
// reports for them.

#include <QString>

namespace plat {

// The ADO type code for an ODBC SQL type (SQL_VARCHAR 200, SQL_CHAR 129,
// SQL_INTEGER 3, ...). typeName is the driver's name of the type: SQL
// Server's money and smallmoney are currency (6). Unknown types give 200.
int AdoTypeForOdbcType(int sqlType, const QString& typeName = QString());

// The DefinedSize ADO gives a column: characters for texts and binaries (the
// driver's column size, 2147483647 for long types), bytes for the rest.
long AdoDefinedSize(int adoType, long long columnSize);

}  // namespace plat
