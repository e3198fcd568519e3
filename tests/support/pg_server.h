#pragma once
// A throw-away PostgreSQL server for tests: a cluster in a temporary folder,
// listening on a free loopback port, reached through psqlODBC. It can be
// stopped, killed and started again on the same port (lost-connection
// tests). When the server programs are missing it reports itself absent and
// tests skip.
//
// PostgreSQL refuses to run as root: under root the server programs run as
// the user "postgres" (runuser), started without a shell.
//
// Settings: CRP_PG_BINDIR names the folder of initdb and pg_ctl (default:
// the newest /usr/lib/postgresql/<version>/bin); CRP_PG_ODBC_DRIVER the ODBC
// driver (default "PostgreSQL Unicode").
//
//     PgServer pg;
//     if (!pg.available()) GTEST_SKIP() << pg.absentReason();
//     ASSERT_TRUE(pg.start()) << pg.lastError();
//     conn->Open(pg.odbcConnectionString());

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class PgServer {
public:
    PgServer();
    ~PgServer();  // kills a running server and removes the folder
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    bool available() const { return absentReason_.isEmpty(); }
    QString absentReason() const { return absentReason_; }

    // Creates the cluster on first use, then starts the server and waits
    // until it accepts connections. False (see lastError) on failure.
    bool start();
    // Fast shutdown: open sessions are ended, the server stops cleanly.
    bool stop();
    // Immediate shutdown, as a crash of the server.
    bool kill();
    bool running() const { return running_; }

    int port() const { return port_; }
    QString folder() const;
    // "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=...;DATABASE=...;UID=postgres;PWD=;"
    QString odbcConnectionString(const QString& database = QStringLiteral("postgres")) const;
    QString lastError() const { return lastError_; }

private:
    bool initialize();
    bool pgCtl(const QStringList& args);
    bool run(const QString& program, const QStringList& args, int timeoutMs);
    bool writePort();

    QString binDir_;
    QString absentReason_;
    QString lastError_;
    QString runAs_;  // runuser, when running as root
    std::unique_ptr<QTemporaryDir> dir_;
    int port_ = 0;
    bool initialized_ = false;
    bool running_ = false;
    bool everStarted_ = false;
};

// A loopback TCP port on which nothing listens right now.
int FreeLoopbackPort();

}  // namespace testsupport
