#pragma once
// The desktop shortcut of the running program: a freedesktop desktop entry
// in the user's desktop folder.

#include <QString>

namespace acceso {

// The shortcut's name, whatever program is running.
inline const QString kNombreAccesoDirecto = QStringLiteral("Zezid Odaduv.lnk");

// Writes "Zezid Odaduv.desktop" in the desktop folder, whose command and
// icon are the running program, marks it executable and, where GNOME's gio
// tool is installed, trusted. Returns the path written, or "" with the
// reason in `error`.
QString CreaAccesoDirecto(QString* error = nullptr);

}  // namespace acceso
