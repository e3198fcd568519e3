// Window operations of the utility library.

#include "platform/dialogs/dialog_service.h"
#include "platform/utility/utility_library.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

namespace plat {

namespace {

bool sameKey(const QVariant& property, const QString& key) {
    const QString value = property.toString().trimmed();
    return !value.isEmpty() && value.compare(key, Qt::CaseInsensitive) == 0;
}

bool acceptsTabFocus(const QWidget* w) {
    return w->isEnabled() && w->isVisibleTo(w->window()) && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
}

}  // namespace

// Gives the window the application's icon when it has none and, when asked,
// centres a window not yet shown on its screen.
void UtilityLibrary::PreparaFormulario(QWidget* window, bool flag) {
    if (!window) return;
    if (window->windowIcon().isNull() && !QApplication::windowIcon().isNull())
        window->setWindowIcon(QApplication::windowIcon());
    if (!flag || !window->isWindow() || window->isVisible()) return;
    const QScreen* screen = window->screen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

int UtilityLibrary::BuscaIndiceControl(const QString& key, const QVector<QWidget*>& controls) {
    const QString wanted = key.trimmed();
    if (wanted.isEmpty()) return -1;
    for (qsizetype i = 0; i < controls.size(); ++i)
        if (controls[i] && sameKey(controls[i]->property("DataField"), wanted)) return int(i);
    for (qsizetype i = 0; i < controls.size(); ++i)
        if (controls[i] && sameKey(controls[i]->property("Tag"), wanted)) return int(i);
    return -1;
}

// Text fields are line edits and text boxes; the edit part of combos and
// spin boxes is not one.
void UtilityLibrary::LimpiaFormulario(QWidget* window) {
    if (!window) return;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const QWidget* parent = edit->parentWidget();
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)) continue;
        edit->clear();
    }
    for (QTextEdit* edit : window->findChildren<QTextEdit*>()) edit->clear();
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>()) edit->clear();
}

void UtilityLibrary::NavegaConTeclado(int& keyCode, QWidget* current) {
    if (keyCode != 13) return;
    keyCode = 0;
    if (!current) current = QApplication::focusWidget();
    if (!current) return;
    for (QWidget* w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        if (w->window() == current->window() && acceptsTabFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Letters typed into a field whose property "Mayusculas" is true become upper
// case; nothing else is changed.
void UtilityLibrary::FiltraTecla(QWidget* field, int& character) {
    if (!field || character < 32 || character > 0x10FFFF || !field->property("Mayusculas").toBool()) return;
    character = int(QChar::toUpper(char32_t(character)));
}

int UtilityLibrary::InformaError(const RuntimeError& error, const QString& routine) {
    if (error.Number() == 0) return 0;
    QString text = QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2")
                       .arg(error.Number())
                       .arg(error.Description().trimmed());
    if (!error.Source().trimmed().isEmpty()) text += QStringLiteral("\nOrigen: ") + error.Source().trimmed();
    if (!routine.trimmed().isEmpty()) text += QStringLiteral("\nRutina: ") + routine.trimmed();
    return Dialogs().MsgBox(text, mb::AbortRetryIgnore | mb::Critical, QStringLiteral("Aviso al Operador"));
}

}  // namespace plat
