/*
 * Builds the ODBC settings from the struct's built-in defaults, replacing each one whose
 * environment variable holds more than blanks.
 */
#include "platform/odbc/odbc_settings.h"

#include <QtGlobal>

namespace plat {

// Surrounding whitespace is trimmed first, so a variable that is unset, empty or only spaces gives
// the fallback.
static QString setting(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}

OdbcSettings OdbcSettings::fromEnvironment() {
    OdbcSettings s;
    s.sqlServerDriver = setting("CRP_ODBC_SQLSERVER_DRIVER", s.sqlServerDriver);
    s.tdsVersion = setting("CRP_ODBC_TDS_VERSION", s.tdsVersion);
    s.sqlServerOptions = setting("CRP_ODBC_SQLSERVER_OPTIONS", s.sqlServerOptions);
    s.oracleDriver = setting("CRP_ODBC_ORACLE_DRIVER", s.oracleDriver);
    s.accessDriver = setting("CRP_ODBC_ACCESS_DRIVER", s.accessDriver);
    bool ok = false;
    // An empty fallback makes an unset variable fail toInt. For example, "30" gives 30, while
    // "abc" or "-5" keeps the default of 15.
    const int timeout = setting("CRP_ODBC_LOGIN_TIMEOUT", QString()).toInt(&ok);
    if (ok && timeout >= 0) s.loginTimeout = timeout;
    return s;
}

}  // namespace plat
