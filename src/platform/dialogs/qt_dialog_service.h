#pragma once
// The dialog service that shows real Qt dialogs: message boxes built from
// the Windows style value, input boxes, file dialogs and modal windows.

#include "platform/dialogs/dialog_service.h"

#include <QMessageBox>
#include <QStringList>
#include <memory>
#include <vector>

namespace plat {

// What a message-box style value asks for.
struct MessageBoxLayout {
    std::vector<int> buttons;   // button codes in the order shown (mb::OK, mb::Cancel, ...)
    int defaultButton = mb::OK;
    int escapeButton = 0;       // code given by Esc or the close box; 0 when neither works
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
MessageBoxLayout MessageBoxLayoutFor(int style);

// Caption of a button code ("Aceptar", "Cancelar", "Abortar", "Reintentar",
// "Ignorar", "Sí", "No"): the words the operator dialogs record as answers.
QString ButtonCaption(int code);

// The message box of a style value, not yet shown. Each button carries its
// code in the property "buttonCode". An empty title gives ProgramTitle().
std::unique_ptr<QMessageBox> CreateMessageBox(const QString& prompt, int style, const QString& title,
                                              QWidget* parent = nullptr);

// Qt name filters from the system's filter "description|pattern|..."
// (patterns separated by ";" become Qt's blank-separated list):
// "Texto|*.txt;*.log" gives {"Texto (*.txt *.log)"}.
QStringList QtNameFilters(const QString& systemFilter);

class QtDialogService : public DialogService {
public:
    int MsgBox(const QString& prompt, int style = mb::OKOnly, const QString& title = QString()) override;
    InputBoxResult InputBox(const QString& prompt, const QString& title = QString(),
                            const QString& defaultText = QString()) override;
    FileDialogResult OpenFile(const QString& title, const QString& filter,
                              const QString& initialFolder = QString()) override;
    FileDialogResult SaveFile(const QString& title, const QString& filter,
                              const QString& initialFolder = QString()) override;
    int ShowModal(QDialog& window) override;
};

}  // namespace plat
