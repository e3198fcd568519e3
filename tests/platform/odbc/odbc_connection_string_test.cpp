#include "platform/odbc/odbc_connection_string.h"
#include "platform/odbc/odbc_settings.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

using plat::MapToOdbc;
using plat::OdbcSettings;
using plat::OdbcTargetKind;

namespace {

OdbcSettings microsoftDriver() {
    OdbcSettings s;
    s.sqlServerDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    return s;
}

}  // namespace

TEST(OdbcConnectionString, SqlServerStringsBecomeDriverStrings) {
    struct Case {
        const char* name;
        OdbcSettings settings;
        const char* ado;
        const char* odbc;
    };
    const OdbcSettings freeTds;
    OdbcSettings withOptions;
    withOptions.sqlServerOptions = QStringLiteral("Encrypt=yes;TrustServerCertificate=yes;");
    OdbcSettings oddTds;
    oddTds.tdsVersion = QStringLiteral("7.4;UID=x");
    const Case cases[] = {
        {"the string the layer builds, instance in the server", freeTds,
         "PROVIDER=SQLOLEDB;Server=SRV01\\INST;Database =GESTION;UId=sa;Pwd=secret;",
         "DRIVER={FreeTDS};SERVER={SRV01\\INST};DATABASE={GESTION};UID={sa};PWD={secret};"
         "TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"port after a comma goes to PORT", freeTds, "Provider=SQLOLEDB;Server=10.1.1.5,1450;UId=sa;Pwd=;",
         "DRIVER={FreeTDS};SERVER={10.1.1.5};PORT={1450};UID={sa};PWD={};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"port after a colon", freeTds, "Provider=SQLOLEDB;Server=db.local:1500;UId=sa;Pwd=x",
         "DRIVER={FreeTDS};SERVER={db.local};PORT={1500};UID={sa};PWD={x};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"the local machine", freeTds, "Provider=SQLOLEDB;Server=(local)\\SQLEXPRESS;UId=sa;Pwd=x",
         "DRIVER={FreeTDS};SERVER={localhost\\SQLEXPRESS};UID={sa};PWD={x};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Microsoft's driver keeps host,port", microsoftDriver(), "Provider=SQLOLEDB;Server=srv:1500;Database =G;UId=sa;Pwd=x",
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER={srv,1500};DATABASE={G};UID={sa};PWD={x};"},
        {"a value cannot add keys", freeTds,
         "Provider=SQLOLEDB;Server=s;Database =G;UId=sa;Pwd=\"x;DATABASE=master{\";",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={G};UID={sa};PWD={x;DATABASE=master{};"
         "TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Microsoft's driver reads a doubled brace", microsoftDriver(),
         "Provider=SQLOLEDB;Server=s;Database =G;UId=sa;Pwd=\"x};DATABASE=master}\";",
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER={s};DATABASE={G};UID={sa};PWD={x}};DATABASE=master}}};"},
        {"extended keys that make sense pass, the rest is dropped", freeTds,
         "PROVIDER=SQLOLEDB;Server=s;Database =G;UId=sa;Pwd=x;Application Name=Caja;Workstation ID=PC1;"
         "Persist Security Info=False;Network Library=dbmssocn;Current Language=Español",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={G};UID={sa};PWD={x};APP={Caja};WSID={PC1};LANGUAGE={Español};"
         "TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"integrated security sends no login", freeTds,
         "Provider=SQLOLEDB;Data Source=s;Initial Catalog=G;Integrated Security=SSPI",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={G};Trusted_Connection=Yes;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"user and password added again when reconnecting: the first ones count", freeTds,
         "PROVIDER=SQLOLEDB;Server=s;Database =G;UId=sa;Pwd=one;;User Id=other;Password=two",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={G};UID={sa};PWD={one};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"encryption asked of FreeTDS", freeTds, "Provider=SQLOLEDB;Server=s;UId=sa;Pwd=x;Encrypt=yes;TrustServerCertificate=yes",
         "DRIVER={FreeTDS};SERVER={s};UID={sa};PWD={x};Encryption=require;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"encryption asked of Microsoft's driver", microsoftDriver(),
         "Provider=SQLOLEDB;Server=s;UId=sa;Pwd=x;Encrypt=yes;TrustServerCertificate=true",
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER={s};UID={sa};PWD={x};Encrypt=yes;TrustServerCertificate=yes;"},
        {"options of the settings are appended", withOptions, "Provider=SQLOLEDB;Server=s;UId=sa;Pwd=x",
         "DRIVER={FreeTDS};SERVER={s};UID={sa};PWD={x};TDS_Version=7.4;ClientCharset=UTF-8;"
         "Encrypt=yes;TrustServerCertificate=yes;"},
        {"an odd setting value is braced too", oddTds, "Provider=SQLOLEDB;Server=s;UId=sa;Pwd=x",
         "DRIVER={FreeTDS};SERVER={s};UID={sa};PWD={x};TDS_Version={7.4;UID=x};ClientCharset=UTF-8;"},
    };
    for (const Case& c : cases) {
        const plat::OdbcTarget t = MapToOdbc(QString::fromUtf8(c.ado), c.settings);
        EXPECT_EQ(t.kind, OdbcTargetKind::SqlServer) << c.name;
        EXPECT_EQ(t.connectionText, QString::fromUtf8(c.odbc)) << c.name;
        EXPECT_FALSE(t.readOnly) << c.name;
        EXPECT_TRUE(t.refusal.isEmpty()) << c.name;
    }
}

// FreeTDS ends a braced value at its first "}": such a value is refused,
// whichever key carries it, and the refusal does not show the value.
TEST(OdbcConnectionString, FreeTdsRefusesAClosingBrace) {
    const OdbcSettings freeTds;
    for (const char* ado : {"Provider=SQLOLEDB;Server=s;UId=sa;Pwd=ab}c", "Provider=SQLOLEDB;Server=s;UId=sa;Pwd=x};UID={sa",
                            "Provider=SQLOLEDB;Server=s;Database=G};DATABASE={master;UId=sa;Pwd=x",
                            "Provider=SQLOLEDB;Server=s;UId=a}b;Pwd=x", "Provider=SQLOLEDB;Server=s};UId=a;Pwd=x"}) {
        const plat::OdbcTarget t = MapToOdbc(QString::fromUtf8(ado), freeTds);
        EXPECT_TRUE(t.refusal.contains("\"}\"")) << ado;
        EXPECT_FALSE(t.refusal.contains("ab}c")) << ado;
    }
    EXPECT_TRUE(MapToOdbc("Provider=SQLOLEDB;Server=s;UId=sa;Pwd=ab}c", microsoftDriver()).refusal.isEmpty());
}

TEST(OdbcConnectionString, LoginTimeoutComesFromTheStringOrTheSettings) {
    OdbcSettings s;
    s.loginTimeout = 9;
    EXPECT_EQ(MapToOdbc(QStringLiteral("Provider=SQLOLEDB;Server=s;Connect Timeout=3"), s).loginTimeout, 3);
    EXPECT_EQ(MapToOdbc(QStringLiteral("Provider=SQLOLEDB;Server=s;Connect Timeout=soon"), s).loginTimeout, 9);
    EXPECT_EQ(MapToOdbc(QStringLiteral("Provider=SQLOLEDB;Server=s"), s).loginTimeout, 9);
}

TEST(OdbcConnectionString, OracleAccessAndPlainOdbcStrings) {
    struct Case {
        const char* name;
        const char* ado;
        OdbcTargetKind kind;
        const char* odbc;
        bool readOnly;
    };
    const Case cases[] = {
        {"Oracle as the layer builds it",
         "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=sa;Password=p}w;", OdbcTargetKind::Oracle,
         "DRIVER={Oracle};DBQ={ORCL};UID={sa};PWD={p}}w};", false},
        {"Access file, read-only", "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/data/caja.mdb;User Id=admin;Password=;",
         OdbcTargetKind::Access, "DRIVER={MDBTools};DBQ={/data/caja.mdb};", true},
        {"Access 97 file with a database password",
         "PROVIDER=Microsoft.Jet.OLEDB.3.51;Data Source =a.mdb;User Id=admin;Password=; Jet OLEDB:Database Password=k;",
         OdbcTargetKind::Access, "DRIVER={MDBTools};DBQ={a.mdb};PWD={k};", true},
        {"ODBC string as it is", "DRIVER={SQLite3};Database=/tmp/x.db", OdbcTargetKind::Raw,
         "DRIVER={SQLite3};Database=/tmp/x.db", false},
        {"ADO user and password become UID and PWD", "DSN=caja;User Id=sa;Password=pw", OdbcTargetKind::Raw,
         "DSN=caja;User Id=sa;Password=pw;UID={sa};PWD={pw};", false},
        {"the driver's own keys are not doubled", "DSN=caja;UID=u;PWD=p;User Id=sa;Password=x", OdbcTargetKind::Raw,
         "DSN=caja;UID=u;PWD=p;User Id=sa;Password=x", false},
        {"MSDASQL: the provider is taken out", "Provider=MSDASQL;DSN=caja;UID=u", OdbcTargetKind::Raw, "DSN=caja;UID=u",
         false},
    };
    for (const Case& c : cases) {
        const plat::OdbcTarget t = MapToOdbc(QString::fromUtf8(c.ado), OdbcSettings());
        EXPECT_EQ(t.kind, c.kind) << c.name;
        EXPECT_EQ(t.connectionText, QString::fromUtf8(c.odbc)) << c.name;
        EXPECT_EQ(t.readOnly, c.readOnly) << c.name;
    }
}

TEST(OdbcSettings, EnvironmentOverridesTheDefaults) {
    {
        ScopedEnv a = ScopedEnv::Unset("CRP_ODBC_SQLSERVER_DRIVER");
        ScopedEnv b = ScopedEnv::Unset("CRP_ODBC_TDS_VERSION");
        ScopedEnv c = ScopedEnv::Unset("CRP_ODBC_ORACLE_DRIVER");
        ScopedEnv d("CRP_ODBC_ACCESS_DRIVER", "");  // empty counts as unset
        ScopedEnv e = ScopedEnv::Unset("CRP_ODBC_LOGIN_TIMEOUT");
        const OdbcSettings s = OdbcSettings::fromEnvironment();
        EXPECT_EQ(s.sqlServerDriver, QStringLiteral("FreeTDS"));
        EXPECT_EQ(s.tdsVersion, QStringLiteral("7.4"));
        EXPECT_EQ(s.oracleDriver, QStringLiteral("Oracle"));
        EXPECT_EQ(s.accessDriver, QStringLiteral("MDBTools"));
        EXPECT_EQ(s.loginTimeout, 15);
    }
    ScopedEnv a("CRP_ODBC_SQLSERVER_DRIVER", "ODBC Driver 18 for SQL Server");
    ScopedEnv b("CRP_ODBC_TDS_VERSION", "7.3");
    ScopedEnv c("CRP_ODBC_ORACLE_DRIVER", "Oracle 21 ODBC driver");
    ScopedEnv d("CRP_ODBC_ACCESS_DRIVER", "MDBToolsW");
    ScopedEnv e("CRP_ODBC_LOGIN_TIMEOUT", "4");
    ScopedEnv f("CRP_ODBC_SQLSERVER_OPTIONS", "Encrypt=no");
    const OdbcSettings s = OdbcSettings::fromEnvironment();
    EXPECT_EQ(s.sqlServerDriver, QStringLiteral("ODBC Driver 18 for SQL Server"));
    EXPECT_EQ(s.tdsVersion, QStringLiteral("7.3"));
    EXPECT_EQ(s.oracleDriver, QStringLiteral("Oracle 21 ODBC driver"));
    EXPECT_EQ(s.accessDriver, QStringLiteral("MDBToolsW"));
    EXPECT_EQ(s.loginTimeout, 4);
    EXPECT_EQ(s.sqlServerOptions, QStringLiteral("Encrypt=no"));
}
