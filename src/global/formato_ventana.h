#pragma once
// Window decoration: the program's icon and the style of the window's toolbars.

#include <QStyle>

class QWidget;

namespace global {

// A style that draws a toolbar flat by itself when the toolbar's "StyleBar"
// property is not 0 answers this style hint with 1. For any other style the
// flat look is a style sheet, which costs a style of its own for the
// toolbar and its buttons.
inline constexpr QStyle::StyleHint kHintBarrasPlanas = static_cast<QStyle::StyleHint>(QStyle::SH_CustomBase + 1);

// Sets the icon (resource ":/ICONTESSERA", else the file "tessera.ico" of
// the current folder) and, unless the window is "frmMdi", gives the toolbars
// "Quenil1", "TBarRep1" and "Util0011" the style gFlatToolbars (property
// "StyleBar"; a QToolBar is drawn flat when the style is not 0: without its
// panel and frame). Toolbars the window does not have are skipped. Never
// raises.
void FormatoVentana(QWidget* ventana);

}  // namespace global
