#include "support/pg_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

static QString findBinDir() {
    const QString fromEnv = qEnvironmentVariable("CRP_PG_BINDIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb"))) return bin;
    }
    return QString();
}

PgServer::PgServer() {
    binDir_ = findBinDir();
    if (binDir_.isEmpty() || !QFileInfo(binDir_ + QStringLiteral("/initdb")).isExecutable() ||
        !QFileInfo(binDir_ + QStringLiteral("/pg_ctl")).isExecutable()) {
        absentReason_ = QStringLiteral("PostgreSQL server programs (initdb, pg_ctl) not found; set CRP_PG_BINDIR");
        return;
    }
    if (::geteuid() == 0) {
        if (!::getpwnam("postgres")) {
            absentReason_ = QStringLiteral("running as root and there is no user \"postgres\" to run the server");
            return;
        }
        runAs_ = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        if (runAs_.isEmpty()) {
            absentReason_ = QStringLiteral("running as root and runuser is missing");
            return;
        }
    }
}

PgServer::~PgServer() {
    if (running_) kill();
}

QString PgServer::folder() const {
    return dir_ ? dir_->path() : QString();
}

QString PgServer::odbcConnectionString(const QString& database) const {
    QString driver = qEnvironmentVariable("CRP_PG_ODBC_DRIVER");
    if (driver.isEmpty()) driver = QStringLiteral("PostgreSQL Unicode");
    return QStringLiteral("DRIVER={%1};SERVER=127.0.0.1;PORT=%2;DATABASE=%3;UID=postgres;PWD=;")
        .arg(driver)
        .arg(port_)
        .arg(database);
}

bool PgServer::run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess process;
    process.setWorkingDirectory(folder());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (runAs_.isEmpty()) {
        process.start(program, args);
    } else {
        process.start(runAs_, QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    }
    if (!process.waitForStarted(10000)) {
        lastError_ = program + QStringLiteral(": ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        lastError_ = program + QStringLiteral(": did not finish in time");
        return false;
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        lastError_ = QFileInfo(program).fileName() + QStringLiteral(" failed: ") + output.trimmed();
        return false;
    }
    return true;
}

bool PgServer::initialize() {
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/crp-pg-XXXXXX"));
    if (!dir_->isValid()) {
        lastError_ = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    if (!runAs_.isEmpty()) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(QFile::encodeName(folder()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            lastError_ = QStringLiteral("cannot hand the temporary folder to the user postgres");
            return false;
        }
    }
    const QString data = folder() + QStringLiteral("/data");
    if (!run(binDir_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync")},
             120000))
        return false;
    // Settings go into the configuration file rather than through pg_ctl -o.
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text)) {
        lastError_ = QStringLiteral("cannot write postgresql.conf");
        return false;
    }
    conf.write(QStringLiteral("\nlisten_addresses = '127.0.0.1'\n"
                              "unix_socket_directories = '%1'\n"
                              "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                              "max_connections = 20\nshared_buffers = 16MB\n")
                   .arg(folder())
                   .toUtf8());
    conf.close();
    initialized_ = true;
    return true;
}

// The last "port" line of the configuration file wins.
bool PgServer::writePort() {
    QFile conf(folder() + QStringLiteral("/data/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text)) return false;
    conf.write(QStringLiteral("port = %1\n").arg(port_).toUtf8());
    return true;
}

bool PgServer::pgCtl(const QStringList& args) {
    return run(binDir_ + QStringLiteral("/pg_ctl"),
               QStringList{QStringLiteral("-D"), folder() + QStringLiteral("/data")} + args, 90000);
}

bool PgServer::start() {
    if (!available()) {
        lastError_ = absentReason_;
        return false;
    }
    if (running_) return true;
    if (!initialized_ && !initialize()) return false;
    // Before the first start another program may take the chosen port; then
    // another one is tried. Later starts keep the port clients know.
    for (int attempt = 0; attempt < (everStarted_ ? 1 : 3); ++attempt) {
        if (!everStarted_) {
            port_ = FreeLoopbackPort();
            if (port_ == 0 || !writePort()) {
                lastError_ = QStringLiteral("no free loopback port");
                return false;
            }
        }
        if (pgCtl({QStringLiteral("-l"), folder() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                   QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")})) {
            running_ = true;
            everStarted_ = true;
            return true;
        }
    }
    QFile log(folder() + QStringLiteral("/server.log"));
    if (log.open(QIODevice::ReadOnly)) lastError_ += QStringLiteral("\n") + QString::fromUtf8(log.readAll().right(2000));
    return false;
}

bool PgServer::stop() {
    if (!running_) return true;
    const bool ok = pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    if (ok) running_ = false;
    return ok;
}

bool PgServer::kill() {
    if (!running_) return true;
    const bool ok =
        pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    if (ok) running_ = false;
    return ok;
}

}  // namespace testsupport
