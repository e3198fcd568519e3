#include "editor/skin_framework.h"

#include "editor/estilo_programa.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QPalette>
#include <QWidget>

namespace editor {

bool SkinFramework::LoadSkin(const QString& archivo, const QString& ini) {
    esquema_ = ini;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QByteArray contenido = f.readAll();
    // A style sheet is text; anything else is not ours to apply.
    if (contenido.contains('\0')) return false;
    hoja_ = QString::fromUtf8(contenido);
    return true;
}

void SkinFramework::ApplyWindow(QWidget* ventana) const {
    if (!ventana) return;
    // The whole program takes the look, so its dialogs match the window.
    if (!qobject_cast<EstiloPrograma*>(QApplication::style())) QApplication::setStyle(new EstiloPrograma);
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, QColor(0xDF, 0xE9, 0xF5));
    p.setColor(QPalette::Button, QColor(0xE8, 0xEF, 0xF8));
    p.setColor(QPalette::Highlight, QColor(0x3D, 0x7B, 0xC4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(p);
    if (!hoja_.isEmpty()) ventana->setStyleSheet(hoja_);
}

}  // namespace editor
