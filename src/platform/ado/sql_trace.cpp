#include "platform/ado/sql_trace.h"

#include "platform/ado/connection_string.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace plat {

std::atomic<int> SqlTrace::state_{-1};

namespace {

constexpr const char* kVariable = "CRP_SQL_TRACE";

struct TraceFile {
    std::mutex mutex;
    QString path;
    int fd = -1;
    bool fromEnvironment = false;
    QString reported;  // the last path whose failure went to standard error
};

TraceFile& File() {
    static TraceFile f;
    return f;
}

QString ProgramName() {
    const QString fromApp = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (!fromApp.isEmpty()) return fromApp;
    const QByteArray self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toLocal8Bit();
    return QFileInfo(QString::fromLocal8Bit(self)).fileName();
}

// Opens `path` for appending; reports a failure once per path. Called with the mutex held.
bool OpenLocked(TraceFile& f, const QString& path) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    f.path = path;
    if (path.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    f.fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (f.fd >= 0) return true;
    if (f.reported != path) {
        f.reported = path;
        const int error = errno;
        std::fprintf(stderr, "%s: the statement trace file %s cannot be opened (%s); the program goes on without it\n",
                     qUtf8Printable(ProgramName()), name.constData(), std::strerror(error));
    }
    return false;
}

}  // namespace

bool SqlTrace::initialise() {
    TraceFile& f = File();
    std::lock_guard<std::mutex> lock(f.mutex);
    int s = state_.load();
    if (s >= 0) return s > 0;
    const QString path = qEnvironmentVariable(kVariable).trimmed();
    f.fromEnvironment = !path.isEmpty();
    s = OpenLocked(f, path) ? 1 : 0;
    state_.store(s);
    return s > 0;
}

void SqlTrace::setFile(const QString& path, bool force) {
    on();  // the environment is read first
    TraceFile& f = File();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.fromEnvironment && !force) return;
    f.fromEnvironment = false;
    state_.store(OpenLocked(f, path.trimmed()) ? 1 : 0);
}

QString SqlTrace::file() {
    on();
    TraceFile& f = File();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.fd >= 0 ? f.path : QString();
}

QString SqlTrace::describeConnection(const QString& connectionString) {
    const ConnectionString cs = ConnectionString::parse(connectionString);
    QString server = cs.firstOf({"Server", "Address", "Addr", "Host", "Servername"});
    QString database = cs.firstOf({"Database", "Initial Catalog", "DBQ", "DSN"});
    const QString source = cs.value(QStringLiteral("Data Source"));
    // A file (embedded, Access) or an Oracle name: the data source is the database.
    if (database.isEmpty()) database = source;
    else if (server.isEmpty()) server = source;
    return QStringLiteral("server=") + escape(server) + QStringLiteral(" database=") + escape(database);
}

QString SqlTrace::escape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

void SqlTrace::write(const Line& line) {
    static const QString program = ProgramName() + QStringLiteral("[") + QString::number(::getpid()) + QStringLiteral("]");
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(line.start.time_since_epoch()).count();
    QString text = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
    text += QLatin1Char('\t') + program;
    text += QLatin1Char('\t') + line.connection;
    text += QStringLiteral("\tms=") + QString::number(line.milliseconds, 'f', 3);
    text += QStringLiteral("\trows=") + QString::number(line.rows);
    text += QStringLiteral("\taffected=") + QString::number(line.affected);
    text += QLatin1Char('\t') + escape(line.statement);
    for (const ErrorItem& e : line.errors)
        text += QStringLiteral("\terror=") + QString::number(e.Number) + QLatin1Char(' ') + QString::number(e.NativeError) +
                QLatin1Char(' ') + escape(e.SQLState) + QLatin1Char(' ') + escape(e.Description);
    text += QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();

    TraceFile& f = File();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.fd < 0) return;
    // One write per line: with O_APPEND the line lands whole at the end of
    // the file, whoever else appends to it.
    ssize_t written;
    do {
        written = ::write(f.fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    } while (written < 0 && errno == EINTR);
}

}  // namespace plat
