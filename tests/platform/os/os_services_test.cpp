/*
 * Tests the operating-system services against real environment variables, files and processes.
 * ScopedEnv objects set or unset variables inside nested blocks, and the tests check how the
 * program, temporary and desktop folders follow from them. Other tests start real programs without
 * a shell, wait for them, and write a desktop shortcut file into a temporary home.
 */
#include "platform/os/os_services.h"

#include "support/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace os = plat::os;

namespace {

// Returns a marker text instead of an empty string when the file cannot be opened, so a missing
// file cannot match the expected content.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<unreadable>");
}

}  // namespace

// A trailing slash in the setting is dropped. A blank setting counts as none, so the executable's
// folder is used.
TEST(OsServices, ProgramFolderFromSettingElseExecutable) {
    {
        ScopedEnv folder("CRP_APP_FOLDER", "/opt/caja/");
        EXPECT_EQ(os::ProgramFolder(), "/opt/caja");
    }
    {
        ScopedEnv folder("CRP_APP_FOLDER", "  ");
        EXPECT_EQ(os::ProgramFolder(), QCoreApplication::applicationDirPath());
    }
    ScopedEnv folder = ScopedEnv::Unset("CRP_APP_FOLDER");
    EXPECT_EQ(os::ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(os::ExecutableName(), "test_platform");
}

// An installed program keeps its files in the user's data folder; the setting still wins.
TEST(OsServices, ProgramInstalledUnderUsrUsesTheUsersDataFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnv folder = ScopedEnv::Unset("CRP_APP_FOLDER");
    {
        ScopedEnv data("XDG_DATA_HOME", home.filePath(QStringLiteral("datos")).toLocal8Bit());
        // A folder under /usr gives XDG_DATA_HOME plus "crp", and that folder is created.
        // "/usrx/bin" is kept as given, so the /usr prefix has to end at a separator.
        EXPECT_EQ(os::ProgramFolderOf(QStringLiteral("/usr/bin")), home.filePath(QStringLiteral("datos/crp")));
        EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("datos/crp"))).isDir());
        EXPECT_EQ(os::ProgramFolderOf(QStringLiteral("/opt/caja/")), QStringLiteral("/opt/caja"));
        EXPECT_EQ(os::ProgramFolderOf(QStringLiteral("/usrx/bin")), QStringLiteral("/usrx/bin"));
    }
    {
        // Without XDG_DATA_HOME, the data folder is HOME/.local/share.
        ScopedEnv data = ScopedEnv::Unset("XDG_DATA_HOME");
        ScopedEnv casa("HOME", home.path().toLocal8Bit());
        EXPECT_EQ(os::ProgramFolderOf(QStringLiteral("/usr/local/bin")), home.filePath(QStringLiteral(".local/share/crp")));
    }
    ScopedEnv ajuste("CRP_APP_FOLDER", "/srv/caja");
    // The CRP_APP_FOLDER setting wins over the /usr rule.
    EXPECT_EQ(os::ProgramFolderOf(QStringLiteral("/usr/bin")), QStringLiteral("/srv/caja"));
}

// TEMP is tried first, then TMP, then TMPDIR. Blank and empty values are skipped, a trailing slash
// is dropped, and /tmp is the last resort.
TEST(OsServices, TempFolderPrecedence) {
    struct Case {
        const char* temp;
        const char* tmp;
        const char* tmpdir;
        QString expected;
    };
    const Case cases[] = {
        {"/t/temp/", "/t/tmp", "/t/tmpdir", "/t/temp"},
        {nullptr, "/t/tmp", "/t/tmpdir", "/t/tmp"},
        {" ", "", "/t/tmpdir", "/t/tmpdir"},
        {nullptr, nullptr, nullptr, "/tmp"},
    };
    for (const Case& c : cases) {
        ScopedEnv temp("TEMP", c.temp ? c.temp : "", !c.temp);
        ScopedEnv tmp("TMP", c.tmp ? c.tmp : "", !c.tmp);
        ScopedEnv tmpdir("TMPDIR", c.tmpdir ? c.tmpdir : "", !c.tmpdir);
        EXPECT_EQ(os::TempFolder(), c.expected) << c.expected.toStdString();
    }
}

TEST(OsServices, LocalPathTurnsBackslashesIntoSeparators) {
    // Only backslashes are changed; a name without any is returned as it is.
    EXPECT_EQ(os::LocalPath(QStringLiteral("/opt/caja\\Styles\\Office2007.cjstyles")),
              "/opt/caja/Styles/Office2007.cjstyles");
    EXPECT_EQ(os::LocalPath(QStringLiteral("BASES.TXT")), "BASES.TXT");
}

// touch receives the whole name as one argument and must create exactly that file. No "hacked"
// file appearing shows the text was not split at ";". A missing program or an empty program name
// returns a pid of 0.
TEST(OsServices, StartsProgramsWithoutAShell) {
    QTemporaryDir dir;
    // Blanks, ";" and "$" reach the program as they are: no shell reads them.
    const QString name = QStringLiteral("a b;touch hacked $HOME");
    const qint64 pid = os::StartProgram(QStringLiteral("touch"), {name}, dir.path());
    ASSERT_GT(pid, 0);
    // With a generous limit, the wait returns the process exit code, 0 for touch.
    EXPECT_EQ(os::WaitForProcess(pid, 10000), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(name)));
    EXPECT_FALSE(QFile::exists(dir.filePath("hacked")));
    EXPECT_EQ(os::StartProgram(dir.filePath("no-such-program"), {}), 0);
    EXPECT_EQ(os::StartProgram(QString(), {}), 0);
}

TEST(OsServices, WaitsForARunningProcess) {
    const qint64 pid = os::StartProgram(QStringLiteral("sleep"), {"30"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(os::IsProcessRunning(pid));
    // With a short limit, sleep is still running, so the result is 259 instead of an exit code.
    EXPECT_EQ(os::WaitForProcess(pid, 50), 259);  // still running
    ::kill(pid_t(pid), SIGTERM);
    // A process ended by SIGTERM is also reported with 0 once the wait finishes.
    EXPECT_EQ(os::WaitForProcess(pid, 10000), 0);
    EXPECT_FALSE(os::IsProcessRunning(pid));
    // Zero and negative pids are never reported as running.
    EXPECT_FALSE(os::IsProcessRunning(0));
    EXPECT_FALSE(os::IsProcessRunning(-1));
}

// XDG_DESKTOP_DIR wins, with its trailing slash dropped. Without it the result is HOME/Desktop,
// until a user-dirs.dirs file under HOME/.config supplies XDG_DESKTOP_DIR, with $HOME expanded.
TEST(OsServices, DesktopFolder) {
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    ScopedEnv config = ScopedEnv::Unset("XDG_CONFIG_HOME");
    {
        ScopedEnv desktop("XDG_DESKTOP_DIR", "/srv/escritorio/");
        EXPECT_EQ(os::DesktopFolder(), "/srv/escritorio");
    }
    ScopedEnv desktop = ScopedEnv::Unset("XDG_DESKTOP_DIR");
    EXPECT_EQ(os::DesktopFolder(), home.filePath("Desktop"));
    ASSERT_TRUE(QDir(home.path()).mkpath(".config"));
    QFile dirs(home.filePath(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n");
    dirs.close();
    EXPECT_EQ(os::DesktopFolder(), home.filePath("Escritorio"));
}

// The shortcut drops ".lnk" and is written as a ".desktop" file in the desktop folder. The
// target's ".exe" is stripped to give the real program. Arguments with blanks or special
// characters are quoted, "%" is doubled, and quotes, backslashes and "$" get a backslash; that
// text's backslashes are then doubled again, so C:\x ends up with four. Path is the program's
// folder and Icon is the program itself.
TEST(OsServices, DesktopShortcutFile) {
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    ScopedEnv config = ScopedEnv::Unset("XDG_CONFIG_HOME");
    ScopedEnv desktop = ScopedEnv::Unset("XDG_DESKTOP_DIR");
    ASSERT_TRUE(QDir(home.path()).mkpath("app"));
    const QString program = home.filePath("app/caja");
    QFile exe(program);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();

    // The system names the target with ".exe"; the program here has none.
    const QString path = os::CreateDesktopShortcut(QStringLiteral("Zezid Odaduv.lnk"), program + ".exe",
                                                   {"@Server=srv;@DbName=db", "50% off", "say \"hi\"", "C:\\x",
                                                    "$HOME", "plain"},
                                                   program + ".exe");
    ASSERT_EQ(path, home.filePath("Desktop/Zezid Odaduv.desktop"));
    const QString expected = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Version=1.0\n"
                                            "Name=Zezid Odaduv\n") +
                             QStringLiteral("Exec=") + program +
                             QStringLiteral(R"( "@Server=srv;@DbName=db" "50%% off" "say \\"hi\\"" "C:\\\\x" "\\$HOME" plain)") +
                             QStringLiteral("\nPath=") + home.filePath("app") + QStringLiteral("\nIcon=") + program +
                             QStringLiteral("\nTerminal=false\n");
    EXPECT_EQ(readText(path), expected);
    // The file must be executable by its owner.
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ExeOwner);

    // A name that is empty once ".lnk" is removed, or a blank target, gives an empty path.
    EXPECT_EQ(os::CreateDesktopShortcut(".lnk", program, {}), QString());
    EXPECT_EQ(os::CreateDesktopShortcut("X.lnk", "  ", {}), QString());
}
