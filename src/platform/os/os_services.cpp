/*
 * Provides operating-system services on a POSIX system for callers that use Windows-style paths:
 * program and temporary folders, environment values, computer and user names, detached processes
 * and desktop shortcuts. Paths from callers go through LocalPath, which turns backslashes into the
 * native separator, and folder results have trailing separators removed. Processes are handled by
 * pid alone: StartProgram detaches them, IsProcessRunning probes with signal 0 and /proc, and
 * WaitForProcess polls that while pumping events. A shortcut becomes a .desktop entry, escaped on
 * two levels and written atomically into the desktop folder. ComputerName reads a process-wide
 * override that OverrideComputerName sets.
 */
#include "platform/os/os_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace plat::os {

namespace {

// Removes separators at the end, except the one of the root folder.
QString withoutTrailingSeparator(QString folder) {
    // The size > 1 check keeps the root. For example, "/opt/crp//" becomes "/opt/crp", while "/"
    // stays as it is.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString executablePath() {
    // The application file path needs a QCoreApplication. Without one, the target of the
    // /proc/self/exe link is read instead.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// Desktop folder named in the user's XDG user-dirs file, "" when none.
QString desktopFromUserDirs(const QString& home) {
    // An unset XDG_CONFIG_HOME falls back to ~/.config.
    QString configHome = Environ(QStringLiteral("XDG_CONFIG_HOME"));
    if (configHome.isEmpty()) configHome = home + QStringLiteral("/.config");
    QFile file(configHome + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The first XDG_DESKTOP_DIR line wins. Only $HOME is expanded, and any other variable is
        // left as written.
        if (!line.startsWith(QLatin1String("XDG_DESKTOP_DIR="))) continue;
        QString value = line.mid(int(qstrlen("XDG_DESKTOP_DIR=")));
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        value.replace(QLatin1String("$HOME"), home);
        return value;
    }
    return QString();
}

// Escapes a value of type string in a desktop entry key file.
QString escapeDesktopString(const QString& value) {
    // The value is escaped for a desktop-entry string: backslash and control characters become
    // two-character escapes, and only a leading space becomes \s.
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    if (out.startsWith(QLatin1Char(' '))) out = QLatin1String("\\s") + out.mid(1);
    return out;
}

// One argument of an Exec line: quoted when it holds a reserved character,
// with ", `, $ and \ escaped inside the quotes; a literal % is doubled.
QString quoteExecArgument(const QString& argument) {
    // An empty argument is quoted, so that it still counts as an argument on the Exec line.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        if (reserved.contains(c)) needsQuotes = true;
    QString out;
    for (const QChar c : argument) {
        // A percent sign is doubled whether the argument is quoted or not, because a single %
        // would begin a field code.
        if (c == QLatin1Char('%')) {
            out += QLatin1String("%%");
            continue;
        }
        // For example, `a b$` becomes `"a b\$"`, while `plain` stays unquoted.
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                            c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        out += c;
    }
    return needsQuotes ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

}  // namespace

QString ProgramFolderOf(const QString& executableFolder) {
    // A non-blank CRP_APP_FOLDER overrides everything, after backslash conversion.
    const QString setting = Environ(QStringLiteral("CRP_APP_FOLDER")).trimmed();
    if (!setting.isEmpty()) return withoutTrailingSeparator(LocalPath(setting));
    const QString folder = withoutTrailingSeparator(QDir::cleanPath(executableFolder));
    // Outside /usr/ the executable's own folder is the program folder. An executable under /usr/
    // instead gets XDG_DATA_HOME/crp, by default ~/.local/share/crp, which is created if missing.
    // For example, /usr/bin/crp maps to ~/.local/share/crp.
    if (!folder.startsWith(QLatin1String("/usr/"))) return folder;
    QString dataHome = Environ(QStringLiteral("XDG_DATA_HOME")).trimmed();
    if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString installed = withoutTrailingSeparator(QDir::cleanPath(dataHome + QStringLiteral("/crp")));
    QDir().mkpath(installed);
    return installed;
}

QString ProgramFolder() {
    return ProgramFolderOf(QFileInfo(executablePath()).absolutePath());
}

QString ExecutableName() {
    return QFileInfo(executablePath()).completeBaseName();
}

QString Environ(const QString& name) {
    // The variable name is passed in the local 8-bit encoding.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QDateTime Now() {
    return QDateTime::currentDateTime();
}

QString TempFolder() {
    // The first non-blank value among TEMP, TMP and TMPDIR wins. Without one, Qt's temporary path
    // is used.
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty()) return withoutTrailingSeparator(LocalPath(value));
    }
    return withoutTrailingSeparator(QDir::tempPath());
}

namespace {
QString& computerNameOverride() {
    // An empty name means no override, so clearing the override restores the host name.
    static QString name;
    return name;
}
}  // namespace

QString ComputerName() {
    const QString& given = computerNameOverride();
    return given.isEmpty() ? QSysInfo::machineHostName() : given;
}

void OverrideComputerName(const QString& name) {
    computerNameOverride() = name;
}

QString UserName() {
    // sysconf can report no limit (-1), and a 16384-byte buffer is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The password entry of the effective user is tried first. If that lookup fails, USER, LOGNAME
    // and USERNAME are tried in that order, and the result is empty when all are unset.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return QString();
}

qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    // A blank program and a failed start both return 0.
    if (program.trimmed().isEmpty()) return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(LocalPath(program), arguments, LocalPath(workingFolder), &pid)) return 0;
    return pid;
}

bool IsProcessRunning(qint64 pid) {
    if (pid <= 0) return false;
    // Signal 0 only tests that the pid exists. EPERM means the process exists but belongs to
    // another user, so it still counts.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    // A process that ended but was not yet reaped is no longer running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The state letter follows ") " after the command name. The last ')' is searched for
        // because the name itself may contain parentheses. If the stat file cannot be read, the
        // process counts as running.
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size()) {
            const char state = line[close + 2];
            if (state == 'Z' || state == 'X') return false;
        }
    }
    return true;
}

int WaitForProcess(qint64 pid, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (IsProcessRunning(pid)) {
        // A negative timeout waits with no limit. When the time runs out while the process still
        // runs, the result is 259.
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs) return 259;
        // Events are pumped about every 10 ms, so the caller's windows keep responding during the
        // wait.
        DoEvents();
        QThread::msleep(10);
    }
    // A detached process is not our child, so its exit code cannot be read:
    // an ended process reports 0.
    return 0;
}

void DoEvents() {
    // Without an application object this does nothing.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString DesktopFolder() {
    // The folder is taken from the environment variable first, then the user-dirs file, then
    // ~/Desktop.
    QString folder = Environ(QStringLiteral("XDG_DESKTOP_DIR")).trimmed();
    const QString home = QDir::homePath();
    if (folder.isEmpty()) folder = desktopFromUserDirs(home);
    if (folder.isEmpty()) folder = home + QStringLiteral("/Desktop");
    return withoutTrailingSeparator(folder);
}

QString CreateDesktopShortcut(const QString& shortcutName, const QString& target, const QStringList& arguments,
                              const QString& iconPath) {
    // Only the file name is kept, and a ".lnk" suffix is dropped. For example,
    // "C:\Links\Sales.lnk" becomes "Sales", titled "Sales" and saved as "Sales.desktop".
    QString fileName = QFileInfo(LocalPath(shortcutName.trimmed())).fileName();
    if (fileName.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive)) fileName.chop(4);
    if (fileName.isEmpty() || target.trimmed().isEmpty()) return QString();
    const QString title = fileName;
    fileName += QStringLiteral(".desktop");

    // The system names its executables with ".exe"; here they have no extension.
    auto existingProgram = [](const QString& path) {
        const QString local = LocalPath(path);
        // The extension is dropped only when the ".exe" file is absent and the path without it
        // exists. Otherwise the path is kept as given.
        if (local.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && !QFileInfo::exists(local) &&
            QFileInfo::exists(local.left(local.size() - 4)))
            return local.left(local.size() - 4);
        return local;
    };
    const QString program = existingProgram(target);

    QString exec = quoteExecArgument(program);
    for (const QString& argument : arguments) exec += QLatin1Char(' ') + quoteExecArgument(argument);

    QString content = QStringLiteral("[Desktop Entry]\n");
    content += QStringLiteral("Type=Application\n");
    content += QStringLiteral("Version=1.0\n");
    content += QStringLiteral("Name=") + escapeDesktopString(title) + QLatin1Char('\n');
    content += QStringLiteral("Exec=") + escapeDesktopString(exec) + QLatin1Char('\n');
    // A relative program resolves against the current working folder.
    const QString folder = QFileInfo(program).absolutePath();
    if (!folder.isEmpty()) content += QStringLiteral("Path=") + escapeDesktopString(folder) + QLatin1Char('\n');
    if (!iconPath.trimmed().isEmpty())
        content += QStringLiteral("Icon=") + escapeDesktopString(existingProgram(iconPath)) + QLatin1Char('\n');
    content += QStringLiteral("Terminal=false\n");

    const QString desktop = DesktopFolder();
    if (!QDir().mkpath(desktop)) return QString();
    const QString path = desktop + QLatin1Char('/') + fileName;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any earlier shortcut untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return QString();
    }
    if (!file.commit()) return QString();
    // Desktops launch only entries marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

QString LocalPath(const QString& path) {
    // Where the native separator is already a backslash, the path is returned unchanged. Otherwise
    // each backslash becomes "/", so "data\crp.ini" becomes "data/crp.ini".
    if (QDir::separator() == QLatin1Char('\\')) return path;
    QString local = path;
    local.replace(QLatin1Char('\\'), QDir::separator());
    return local;
}

}  // namespace plat::os
