#include "presets/dialogos_consola.h"

#include <QDialog>
#include <QTextStream>

namespace presets {

DialogosConsola::DialogosConsola(QTextStream& salida) : salida_(salida), anterior_(&plat::Dialogs()) {
    plat::SetDialogs(this);
}

DialogosConsola::~DialogosConsola() {
    if (&plat::Dialogs() == this) plat::SetDialogs(anterior_);
}

int DialogosConsola::RespuestaQueAbandona(int style) {
    switch (style & 7) {
    case plat::mb::OKCancel: return plat::mb::Cancel;
    case plat::mb::AbortRetryIgnore: return plat::mb::Abort;
    case plat::mb::YesNoCancel: return plat::mb::Cancel;
    case plat::mb::YesNo: return plat::mb::No;
    case plat::mb::RetryCancel: return plat::mb::Cancel;
    default: return plat::mb::OK;
    }
}

void DialogosConsola::Escribe(const QString& titulo, const QString& texto) {
    // Message texts break lines the Windows way; one line break each here.
    QString limpio = texto;
    limpio.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString t = titulo.trimmed().isEmpty() ? plat::ProgramTitle() : titulo.trimmed();
    const QString linea = t + QStringLiteral(": ") + limpio.trimmed();
    mensajes_ << linea;
    salida_ << linea << '\n';
    salida_.flush();
}

int DialogosConsola::MsgBox(const QString& prompt, int style, const QString& title) {
    Escribe(title, prompt);
    return RespuestaQueAbandona(style);
}

plat::InputBoxResult DialogosConsola::InputBox(const QString& prompt, const QString& title, const QString&) {
    Escribe(title, prompt);
    plat::InputBoxResult r;
    r.cancelled = true;
    return r;
}

plat::FileDialogResult DialogosConsola::OpenFile(const QString& title, const QString&, const QString&) {
    Escribe(title, QStringLiteral("(no file can be chosen here)"));
    return {};
}

plat::FileDialogResult DialogosConsola::SaveFile(const QString& title, const QString&, const QString&) {
    Escribe(title, QStringLiteral("(no file can be chosen here)"));
    return {};
}

int DialogosConsola::ShowModal(QDialog& window) {
    Escribe(window.windowTitle(), QStringLiteral("(no window can be shown here)"));
    return QDialog::Rejected;
}

}  // namespace presets
