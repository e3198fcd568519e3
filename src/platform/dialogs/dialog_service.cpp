#include "platform/dialogs/dialog_service.h"

#include "platform/os/os_services.h"
#include "platform/dialogs/qt_dialog_service.h"

#include <QCoreApplication>

namespace plat {

namespace {
DialogService* installed = nullptr;
}

DialogService& Dialogs() {
    if (installed) return *installed;
    static QtDialogService qtDialogs;
    return qtDialogs;
}

void SetDialogs(DialogService* service) {
    installed = service;
}

QString ProgramTitle() {
    if (QCoreApplication::instance()) {
        const QString name = QCoreApplication::applicationName();
        if (!name.isEmpty()) return name;
    }
    return os::ExecutableName();
}

}  // namespace plat
