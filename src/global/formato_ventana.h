#pragma once
// Window decoration: the program's icon and the style of the window's toolbars.

class QWidget;

namespace global {

// Sets the icon (resource ":/ICONTESSERA", else the file "tessera.ico" of
// the current folder) and, unless the window is "frmMdi", gives the toolbars
// "Quenil1", "TBarRep1" and "Util0011" the style gFlatToolbars (property
// "StyleBar"; a QToolBar is drawn flat when the style is not 0). Toolbars the
// window does not have are skipped. Never raises.
void FormatoVentana(QWidget* ventana);

}  // namespace global
