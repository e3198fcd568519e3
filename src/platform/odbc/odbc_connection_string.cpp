/*
 * Maps an ADO connection string to an OdbcTarget by its Provider prefix. SQLOLEDB, OraOLEDB and
 * Microsoft.Jet.OLEDB each get a mapper that rebuilds the ODBC text key by key through OdbcText.
 * Any other string is passed on with its Provider pair removed, plus UID/PWD when only the ADO
 * user keys are present. OdbcText braces values and records the first refusal when FreeTDS would
 * receive a "}". The mappers copy that refusal into the target beside the text, so callers must
 * check it before connecting.
 */
#include "platform/odbc/odbc_connection_string.h"

#include "platform/ado/connection_string.h"

#include <QRegularExpression>
#include <QStringList>

namespace plat {

// Doubling each "}" lets a driver that follows the brace rule read the value back exactly, e.g.
// a}b becomes {a}}b}.
QString OdbcBraced(const QString& value) {
    QString inner = value;
    inner.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

namespace {

// Values of our own settings go bare when they are plain words (FreeTDS reads
// a braced ClientCharset literally); anything else is braced.
QString settingValue(const QString& value) {
    // The bare form is used only when every character is a letter, digit, dot, underscore or
    // hyphen, e.g. UTF-8; an empty value fails the "+" and is braced.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return plain.match(value).hasMatch() ? value : OdbcBraced(value);
}

bool isYes(const QString& value) {
    // Case and surrounding spaces are ignored, and "SSPI" counts, so Integrated Security=SSPI
    // means trusted; anything else, including empty, is no.
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("sspi") ||
           v == QLatin1String("1");
}

bool isFreeTds(const QString& driver) {
    // Any driver name containing "tds" in any case, e.g. libtdsodbc.so, is treated as FreeTDS.
    return driver.contains(QLatin1String("tds"), Qt::CaseInsensitive);
}

// Collects key=value parts; text() joins them with ";" and adds a trailing one, giving just ";"
// when empty. Parts are still collected after a refusal, and only the first refusal is kept.
class OdbcText {
public:
    // `bracesEndAtFirstClose`: the driver ends a braced value at its first
    // "}" (FreeTDS), so a value holding one is refused.
    explicit OdbcText(bool bracesEndAtFirstClose = false) : bracesEndAtFirstClose_(bracesEndAtFirstClose) {}
    void add(const char* key, const QString& value) {
        check(key, value);
        parts_ << QString::fromLatin1(key) + QLatin1Char('=') + OdbcBraced(value);
    }
    void addSetting(const char* key, const QString& value) {
        const QString written = settingValue(value);
        // Only a value that needed braces is checked; a bare value matched the plain-word pattern,
        // so it holds no "}".
        if (written != value) check(key, value);
        parts_ << QString::fromLatin1(key) + QLatin1Char('=') + written;
    }
    const QString& refusal() const { return refusal_; }
    // Appends configured options unchecked and unbraced, dropping one trailing ";" so the join
    // does not produce ";;"; blank text adds nothing.
    void addRaw(const QString& text) {
        const QString t = text.trimmed();
        if (!t.isEmpty()) parts_ << (t.endsWith(QLatin1Char(';')) ? t.chopped(1) : t);
    }
    QString text() const { return parts_.join(QLatin1Char(';')) + QLatin1Char(';'); }

private:
    void check(const char* key, const QString& value) {
        // Only the first offending key on a FreeTDS string is named; later ones leave the message
        // as it is.
        if (!bracesEndAtFirstClose_ || !refusal_.isEmpty() || !value.contains(QLatin1Char('}'))) return;
        // The value itself is not shown: it may be a password.
        refusal_ = QStringLiteral("[ODBC] The FreeTDS driver cannot carry the character \"}\" in the value of %1; "
                                  "the connection was not attempted, so that no changed value reaches the server.")
                       .arg(QString::fromLatin1(key));
    }

    QStringList parts_;
    bool bracesEndAtFirstClose_ = false;
    QString refusal_;
};

// An absent, non-numeric or negative value gives the fallback, while 0 is kept, e.g. "Connect
// Timeout=30" gives 30 and "-5" the fallback.
int loginTimeoutOf(const ConnectionString& cs, int fallback) {
    const QString text = cs.firstOf({"Connect Timeout", "Connection Timeout", "Timeout"}).trimmed();
    bool ok = false;
    const int seconds = text.toInt(&ok);
    return ok && seconds >= 0 ? seconds : fallback;
}

// SQL Server names its server as host, host\instance, host,port (and some
// callers write host:port). FreeTDS takes the instance inside SERVER and the
// port in PORT; Microsoft's driver wants host,port in SERVER.
void addSqlServerAddress(OdbcText& out, QString server, QString port, bool freeTds) {
    server = server.trimmed();
    port = port.trimmed();
    // Dropping the prefix lets "tcp:db,1433" parse as host db and port 1433.
    if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) server = server.mid(4);
    QString host = server;
    // With an instance name the whole text stays the host and no port is split out.
    if (!server.contains(QLatin1Char('\\'))) {
        int sep = server.lastIndexOf(QLatin1Char(','));
        // A colon separates the port only when it is the sole colon, so an IPv6 address is not
        // split. An explicit Port key wins over the port in the server text: Server=db,1500 with
        // Port=1433 gives 1433.
        if (sep < 0 && server.count(QLatin1Char(':')) == 1) sep = server.indexOf(QLatin1Char(':'));
        if (sep >= 0) {
            host = server.left(sep).trimmed();
            if (port.isEmpty()) port = server.mid(sep + 1).trimmed();
        }
    }
    if (freeTds) {
        // FreeTDS does not know the names SQL Server clients give the local machine.
        const QString bare = host.section(QLatin1Char('\\'), 0, 0);
        if (bare == QLatin1String(".") || bare.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
            host.replace(0, bare.size(), QStringLiteral("localhost"));
        out.add("SERVER", host);
        if (!port.isEmpty()) out.add("PORT", port);
    } else {
        // Host db with port 1433 gives SERVER={db,1433}.
        out.add("SERVER", port.isEmpty() ? host : host + QLatin1Char(',') + port);
    }
}

// A trusted connection sends no UID or PWD; otherwise both are written, braced even when empty.
// Optional keys are written only when non-empty, and settings options come last.
OdbcTarget mapSqlServer(const ConnectionString& cs, const OdbcSettings& settings) {
    OdbcTarget target;
    target.kind = OdbcTargetKind::SqlServer;
    target.loginTimeout = loginTimeoutOf(cs, settings.loginTimeout);
    const bool freeTds = isFreeTds(settings.sqlServerDriver);
    OdbcText out(freeTds);
    out.add("DRIVER", settings.sqlServerDriver);
    addSqlServerAddress(out, cs.firstOf({"Server", "Data Source", "Address", "Addr", "Network Address"}),
                        cs.value(QStringLiteral("Port")), freeTds);
    const QString database = cs.firstOf({"Database", "Initial Catalog"});
    if (!database.trimmed().isEmpty()) out.add("DATABASE", database.trimmed());
    const bool trusted = isYes(cs.value(QStringLiteral("Integrated Security"))) ||
                         isYes(cs.value(QStringLiteral("Trusted_Connection")));
    if (trusted) {
        out.addSetting("Trusted_Connection", QStringLiteral("Yes"));
    } else {
        out.add("UID", cs.firstOf({"UId", "User Id", "User"}));
        out.add("PWD", cs.firstOf({"Pwd", "Password"}));
    }
    const QString app = cs.firstOf({"Application Name", "App"});
    if (!app.isEmpty()) out.add("APP", app);
    const QString wsid = cs.firstOf({"Workstation ID", "WSID"});
    if (!wsid.isEmpty()) out.add("WSID", wsid);
    const QString language = cs.firstOf({"Current Language", "Language"});
    if (!language.isEmpty()) out.add("LANGUAGE", language);
    // Encryption: FreeTDS names it Encryption (and checks no certificate
    // unless its configuration names a CA file); Microsoft's driver Encrypt.
    const QString encrypt = cs.firstOf({"Encrypt", "Use Encryption for Data"});
    const QString trust = cs.value(QStringLiteral("TrustServerCertificate"));
    // FreeTDS gets a key only for a yes value, leaving its default otherwise. Microsoft's driver
    // gets yes or no whenever the ADO key is present, and TrustServerCertificate is dropped for
    // FreeTDS.
    if (freeTds) {
        if (isYes(encrypt)) out.addSetting("Encryption", QStringLiteral("require"));
    } else {
        if (!encrypt.isEmpty()) out.addSetting("Encrypt", isYes(encrypt) ? QStringLiteral("yes") : QStringLiteral("no"));
        if (!trust.isEmpty())
            out.addSetting("TrustServerCertificate", isYes(trust) ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    if (freeTds) {
        out.addSetting("TDS_Version", settings.tdsVersion);
        out.addSetting("ClientCharset", QStringLiteral("UTF-8"));
    }
    out.addRaw(settings.sqlServerOptions);
    target.connectionText = out.text();
    target.refusal = out.refusal();
    return target;
}

// Oracle values are braced without the FreeTDS check, so the refusal stays empty; UID and PWD are
// written even when empty.
OdbcTarget mapOracle(const ConnectionString& cs, const OdbcSettings& settings) {
    OdbcTarget target;
    target.kind = OdbcTargetKind::Oracle;
    target.loginTimeout = loginTimeoutOf(cs, settings.loginTimeout);
    OdbcText out;
    out.add("DRIVER", settings.oracleDriver);
    out.add("DBQ", cs.firstOf({"Data Source", "Server"}).trimmed());
    out.add("UID", cs.firstOf({"User Id", "UId", "User"}));
    out.add("PWD", cs.firstOf({"Password", "Pwd"}));
    target.connectionText = out.text();
    return target;
}

OdbcTarget mapAccess(const ConnectionString& cs, const OdbcSettings& settings) {
    OdbcTarget target;
    target.kind = OdbcTargetKind::Access;
    // Access targets are always read-only and keep OdbcTarget's default login timeout, since no
    // timeout key is read.
    target.readOnly = true;
    OdbcText out;
    out.add("DRIVER", settings.accessDriver);
    out.add("DBQ", cs.firstOf({"Data Source", "DBQ"}).trimmed());
    const QString password = cs.value(QStringLiteral("Jet OLEDB:Database Password"));
    if (!password.isEmpty()) out.add("PWD", password);
    target.connectionText = out.text();
    return target;
}

// An ODBC string as the caller wrote it. Connection::Open adds the ADO keys
// "User Id" and "Password" when it is given a user and password; ODBC drivers
// know them as UID and PWD.
OdbcTarget mapRaw(const QString& text, const ConnectionString& cs, const OdbcSettings& settings) {
    OdbcTarget target;
    // Raw targets take the timeout from settings only, stay of kind Raw and never carry a refusal.
    target.loginTimeout = settings.loginTimeout;
    QString out = text;
    // A ";" is added first when the text so far is non-blank and lacks one, so "DSN=x" plus a user
    // gives "DSN=x;UID={u};".
    auto append = [&out](const char* key, const QString& value) {
        if (!out.trimmed().isEmpty() && !out.trimmed().endsWith(QLatin1Char(';'))) out += QLatin1Char(';');
        out += QString::fromLatin1(key) + QLatin1Char('=') + OdbcBraced(value) + QLatin1Char(';');
    };
    // Each key is added only when the caller's string does not already name its ODBC form, so an
    // explicit UID or PWD is kept.
    if (cs.contains(QStringLiteral("User Id")) && !cs.contains(QStringLiteral("UID")))
        append("UID", cs.value(QStringLiteral("User Id")));
    if (cs.contains(QStringLiteral("Password")) && !cs.contains(QStringLiteral("PWD")))
        append("PWD", cs.value(QStringLiteral("Password")));
    target.connectionText = out;
    return target;
}

}  // namespace

// Prefixes are compared regardless of case, in this order; e.g. SQLOLEDB.1 picks the SQL Server
// mapping.
OdbcTarget MapToOdbc(const QString& adoConnectionString, const OdbcSettings& settings) {
    const ConnectionString cs = ConnectionString::parse(adoConnectionString);
    const QString provider = cs.value(QStringLiteral("Provider")).trimmed();
    if (provider.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)) return mapSqlServer(cs, settings);
    if (provider.startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive)) return mapOracle(cs, settings);
    if (provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)) return mapAccess(cs, settings);
    QString text = adoConnectionString;
    if (!provider.isEmpty()) {
        // MSDASQL: the ODBC keys follow the provider.
        static const QRegularExpression providerKey(QStringLiteral(R"((^|;)\s*provider\s*=[^;]*(;|$))"),
                                                    QRegularExpression::CaseInsensitiveOption);
        // Each Provider pair is removed with its separators and the leading ";" is put back:
        // "Provider=MSDASQL;DSN=x" becomes "DSN=x", "DSN=x;Provider=MSDASQL;UID=u" becomes
        // "DSN=x;UID=u".
        text.replace(providerKey, QStringLiteral("\\1"));
    }
    // Parsing again after the removal makes the UID/PWD checks see the text that will be sent.
    return mapRaw(text, ConnectionString::parse(text), settings);
}

}  // namespace plat
