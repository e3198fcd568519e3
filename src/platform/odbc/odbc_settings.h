#pragma once
// Settings of the ODBC backend, read from environment variables. An unset or
// empty variable gives the built-in default.
//
//   CRP_ODBC_SQLSERVER_DRIVER   ODBC driver for "SQLOLEDB" strings      (FreeTDS)
//   CRP_ODBC_TDS_VERSION        TDS protocol version given to FreeTDS    (7.4)
//   CRP_ODBC_SQLSERVER_OPTIONS  extra ODBC keys appended to SQL Server
//                               strings, e.g. "Encrypt=yes;TrustServerCertificate=yes" (empty)
//   CRP_ODBC_ORACLE_DRIVER      ODBC driver for "OraOLEDB.Oracle.1"      (Oracle)
//   CRP_ODBC_ACCESS_DRIVER      ODBC driver for the Jet providers        (MDBTools)
//   CRP_ODBC_LOGIN_TIMEOUT      seconds to wait for a server at open     (15)

#include <QString>

namespace plat {

struct OdbcSettings {
    QString sqlServerDriver = QStringLiteral("FreeTDS");
    QString tdsVersion = QStringLiteral("7.4");
    QString sqlServerOptions;
    QString oracleDriver = QStringLiteral("Oracle");
    QString accessDriver = QStringLiteral("MDBTools");
    int loginTimeout = 15;

    // The built-in defaults overridden by the environment.
    static OdbcSettings fromEnvironment();
};

}  // namespace plat
