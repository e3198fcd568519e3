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
// doubled, Microsoft's rule), so no value can add or change another key.
// FreeTDS reads a braced value up to the first "}" followed by ";" and keeps
// a doubled "}" as two: it cannot carry a "}" at all. A value with one is
// refused (OdbcTarget::refusal) instead of being sent changed.

#include "platform/odbc/odbc_settings.h"

#include <QString>

namespace plat {

enum class OdbcTargetKind { Raw, SqlServer, Oracle, Access };

struct OdbcTarget {
    OdbcTargetKind kind = OdbcTargetKind::Raw;
    QString connectionText;   // holds the password: never log it
    bool readOnly = false;
    int loginTimeout = 15;    // seconds
    // Not empty: the values cannot reach the driver as they are; the
    // connection must not be attempted, and this is the reason.
    QString refusal;
};

OdbcTarget MapToOdbc(const QString& adoConnectionString, const OdbcSettings& settings);

// {value} with "}" doubled.
QString OdbcBraced(const QString& value);

}  // namespace plat
