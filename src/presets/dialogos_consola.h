#pragma once
// Dialog service of a program without windows. The database layer asks the
// operator through dialogs (a lost connection, a failing statement); here
// every prompt is written to the error stream and answered with the button
// that gives up, so a command never waits for a person and never retries on
// its own.

#include "platform/dialogs/dialog_service.h"

#include <QStringList>

class QTextStream;

namespace presets {

class DialogosConsola : public plat::DialogService {
public:
    // Writes to `salida`; installs itself as the process-wide service and
    // puts the previous one back when destroyed.
    explicit DialogosConsola(QTextStream& salida);
    ~DialogosConsola() override;
    DialogosConsola(const DialogosConsola&) = delete;
    DialogosConsola& operator=(const DialogosConsola&) = delete;

    // No, Cancel or Abort where the box offers one, OK otherwise.
    int MsgBox(const QString& prompt, int style, const QString& title) override;
    plat::InputBoxResult InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    plat::FileDialogResult OpenFile(const QString& title, const QString& filter, const QString& initialFolder) override;
    plat::FileDialogResult SaveFile(const QString& title, const QString& filter, const QString& initialFolder) override;
    int ShowModal(QDialog& window) override;

    // Every prompt shown, one text each ("title: prompt").
    const QStringList& Mensajes() const { return mensajes_; }

    // The answer that gives up for a message-box style.
    static int RespuestaQueAbandona(int style);

private:
    void Escribe(const QString& titulo, const QString& texto);

    QTextStream& salida_;
    plat::DialogService* anterior_;
    QStringList mensajes_;
};

}  // namespace presets
