// Workstation, INI-file and file-dialog operations of the utility library.

#include "platform/utility/utility_library.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/os/ini_file.h"
#include "platform/os/os_services.h"

#include <QDir>

namespace plat {

void CommonDialog::ShowOpen() {
    const FileDialogResult result = Dialogs().OpenFile(DialogTitle, Filter, InitDir);
    Cancelled = result.cancelled;
    if (!Cancelled) FileName = result.fileName;
}

void CommonDialog::ShowSave() {
    const FileDialogResult result = Dialogs().SaveFile(DialogTitle, Filter, InitDir);
    Cancelled = result.cancelled;
    if (!Cancelled) FileName = result.fileName;
}

QString UtilityLibrary::NombreEquipo() {
    return os::ComputerName();
}

QString UtilityLibrary::NombreUsuarioSistema() {
    return os::UserName();
}

// The system folder the suite falls back on for its error file: it has to be
// writable, so it is the system's temporary folder.
QString UtilityLibrary::CarpetaSistema() {
    return QDir::toNativeSeparators(QDir::tempPath());
}

QString UtilityLibrary::LeeIni(const QString& file, const QString& section, const QString& key,
                               const QString& defaultValue) {
    return ReadIniValue(file, section, key, defaultValue);
}

}  // namespace plat
