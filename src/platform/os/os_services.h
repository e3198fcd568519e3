#pragma once
// Operating-system services the system calls on.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace plat::os {

// Folder of the program: the setting CRP_APP_FOLDER when set, else the
// folder of the executable. Ends without a separator.
QString ProgramFolder();
// The same for an executable in `executableFolder`. A program installed
// under /usr cannot write next to itself, so its folder is the user's data
// folder for the suite ($XDG_DATA_HOME/crp, by default ~/.local/share/crp),
// created when missing.
QString ProgramFolderOf(const QString& executableFolder);
// Name of the executable without folder and extension.
QString ExecutableName();
// Value of an environment variable ("" when unset).
QString Environ(const QString& name);
QDateTime Now();

// The program's temporary folder: TEMP, TMP, TMPDIR, then the system's one.
QString TempFolder();
QString ComputerName();
// Puts another workstation name in place of the machine's (tests of names
// the machine does not have); empty gives the real one back.
void OverrideComputerName(const QString& name);
QString UserName();  // operating-system user

// Starts a program without a shell; program and arguments apart. Returns the
// process id, 0 when nothing started.
qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = QString());
// True while the process lives (the still-running exit code 259 in the system's terms).
bool IsProcessRunning(qint64 pid);
// Waits until the process ends (or the timeout in ms passes; -1 waits for ever),
// processing window events meanwhile. Returns its exit code, or 259 if still running.
int WaitForProcess(qint64 pid, int timeoutMs = -1);

// Lets the window system handle pending events.
void DoEvents();

// Writes a freedesktop .desktop file named after `shortcutName` (".lnk"
// replaced by ".desktop") in the user's desktop folder. Returns the path
// written, "" on failure.
QString CreateDesktopShortcut(const QString& shortcutName, const QString& target, const QStringList& arguments,
                              const QString& iconPath = QString());
// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop).
QString DesktopFolder();

// A path as the system writes it ("\" between folders) in the platform's
// form: every "\" becomes the platform's separator.
QString LocalPath(const QString& path);

}  // namespace plat::os
