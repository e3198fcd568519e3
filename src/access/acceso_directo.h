#pragma once
// The desktop shortcut of the running program: a freedesktop desktop entry
// in the user's desktop folder.

#include <QString>

namespace acceso {

// The shortcut's name, whatever program is running.
inline const QString kNombreAccesoDirecto = QStringLiteral("Zezid Odaduv.lnk");

// The program's icon, as the package installs it in the icon theme and as
// the build puts it next to the program.
inline const QString kNombreIcono = QStringLiteral("crp-editor");

// The icon a shortcut to `programa` names: the theme's icon "crp-editor"
// when the program is installed with it (PREFIX/bin/PROGRAM beside
// PREFIX/share/icons/hicolor/.../apps/crp-editor.svg or .png), else the path
// of crp-editor.svg or crp-editor.png next to the program, else "" (no icon
// line: the desktop shows its generic one). Never the program file itself,
// which no desktop can draw.
QString IconoAccesoDirecto(const QString& programa);

// Writes "Zezid Odaduv.desktop" in the desktop folder, whose command is the
// running program and whose icon is IconoAccesoDirecto's, marks it
// executable and, where GNOME's gio tool is installed, trusted. Returns the
// path written, or "" with the reason in `error`.
QString CreaAccesoDirecto(QString* error = nullptr);

}  // namespace acceso
