#pragma once
// Every modal message box, input box, file dialog and modal window of the
// system goes through this service. The Qt implementation shows real
// dialogs; the scripted one (tests) records each prompt and answers from a
// script.

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace plat {

// Message-box style values: buttons + icon + default button.
namespace mb {
inline constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
// Answers.
inline constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace mb

struct InputBoxResult {
    QString text;
    bool cancelled = false;  // the caller sees "" then, as the runtime's InputBox gives
};

struct FileDialogResult {
    QString fileName;
    bool cancelled = true;
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Shows a message box; returns the button code. An empty title means the
    // program's own title.
    virtual int MsgBox(const QString& prompt, int style = mb::OKOnly, const QString& title = QString()) = 0;
    virtual InputBoxResult InputBox(const QString& prompt, const QString& title = QString(),
                                    const QString& defaultText = QString()) = 0;
    // filter: "description|pattern[|description|pattern...]" as the system writes it.
    virtual FileDialogResult OpenFile(const QString& title, const QString& filter,
                                      const QString& initialFolder = QString()) = 0;
    virtual FileDialogResult SaveFile(const QString& title, const QString& filter,
                                      const QString& initialFolder = QString()) = 0;
    // Shows a window modally and returns its result code (QDialog::exec's).
    virtual int ShowModal(QDialog& window) = 0;
};

// The process-wide service. Until one is installed, the Qt implementation
// is used.
DialogService& Dialogs();
// Installs a service (not owned; nullptr restores the Qt implementation).
void SetDialogs(DialogService* service);

// The program's title, used when a message box has none (the executable name).
QString ProgramTitle();

}  // namespace plat
