#pragma once
// Turns an ADO connection string into the ODBC connection string that the
// driver manager receives.
//
//   "SQLOLEDB"               the SQL Server driver of the settings (FreeTDS by
//                            default, Microsoft's ODBC Driver 18 the same way)
//   "OraOLEDB.Oracle..."     the Oracle driver of the settings: DBQ, UID, PWD
//   "Microsoft.Jet.OLEDB..." the mdbtools driver, read-only: DBQ
//   "MSDASQL"                the rest of the string, without the provider
//   no provider              the string as it is (DSN=..., DRIVER=...)
//
// Every value taken from the ADO string is brace-quoted ({...} with "}"
// doubled), so no value can add or change another key.

#include "platform/odbc_settings.h"

#include <QString>

namespace plat {

enum class OdbcTargetKind { Raw, SqlServer, Oracle, Access };

struct OdbcTarget {
    OdbcTargetKind kind = OdbcTargetKind::Raw;
    QString connectionText;   // holds the password: never log it
    bool readOnly = false;
    int loginTimeout = 15;    // seconds
};

OdbcTarget MapToOdbc(const QString& adoConnectionString, const OdbcSettings& settings);

// {value} with "}" doubled.
QString OdbcBraced(const QString& value);

}  // namespace plat
