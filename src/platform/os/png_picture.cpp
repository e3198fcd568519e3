#include "platform/os/png_picture.h"

#include <QImage>
#include <QImageReader>

namespace plat::os {

QPixmap ReadPngPicture(const QString& path) {
    QImageReader lector(path, "png");
    lector.setAutoDetectImageFormat(false);
    const QImage imagen = lector.read();
    return imagen.isNull() ? QPixmap() : QPixmap::fromImage(imagen);
}

}  // namespace plat::os
