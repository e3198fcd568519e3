#include "platform/os/png_picture.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReadPngPicture, ReadsPngPicturesAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage rojo(3, 2, QImage::Format_ARGB32);
    rojo.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("rojo"));
    ASSERT_TRUE(rojo.save(png, "PNG"));
    // A picture in another format is not read, even under a PNG name: the
    // reader does not go looking for one that reads it.
    const QString bmp = dir.filePath(QStringLiteral("rojo.png.bmp"));
    ASSERT_TRUE(rojo.save(bmp, "BMP"));
    const QString disfrazado = dir.filePath(QStringLiteral("disfrazado.png"));
    ASSERT_TRUE(QFile::copy(bmp, disfrazado));

    const QPixmap leido = plat::os::ReadPngPicture(png);
    ASSERT_FALSE(leido.isNull());
    EXPECT_EQ(leido.size(), QSize(3, 2));
    EXPECT_EQ(leido.toImage().pixelColor(2, 1), QColor(Qt::red));
    EXPECT_FALSE(plat::os::ReadPngPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png")).isNull());

    EXPECT_TRUE(plat::os::ReadPngPicture(disfrazado).isNull());
    EXPECT_TRUE(plat::os::ReadPngPicture(dir.filePath(QStringLiteral("falta.png"))).isNull());
    EXPECT_TRUE(plat::os::ReadPngPicture(QString()).isNull());
}

}  // namespace
