#pragma once
// Pictures the program carries: PNG files (usually in the resources) read
// by Qt's own PNG reader. Naming the format is not enough to keep Qt from
// asking each of its image plug-ins whether it reads that format, which
// loads them all (and the libraries they need) on the first picture.

#include <QPixmap>
#include <QString>

namespace plat::os {

// The PNG picture in `path`; a null pixmap when the file is missing or is
// not a PNG picture.
QPixmap ReadPngPicture(const QString& path);

}  // namespace plat::os
