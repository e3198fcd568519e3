// The program's style and the skin that installs it.

#include "editor/estilo_programa.h"
#include "editor/skin_framework.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using editor::EstiloPrograma;

// The arrows are read without Fusion's help and look exactly like Fusion's,
// in every size and direction; every other icon is Fusion's own.
TEST(EstiloPrograma, DrawsTheIconsAsFusionDoes) {
    EstiloPrograma estilo;
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const struct {
        QStyle::StandardPixmap icono;
        Qt::LayoutDirection direccion;
    } casos[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft},
        {QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight},
        {QStyle::SP_DialogSaveButton, Qt::LeftToRight},
    };
    for (const auto& c : casos) {
        QStyleOption opcion;
        opcion.direction = c.direccion;
        const QIcon propio = estilo.standardIcon(c.icono, &opcion);
        const QIcon deFusion = fusion->standardIcon(c.icono, &opcion);
        ASSERT_FALSE(propio.availableSizes().isEmpty()) << c.icono;
        EXPECT_EQ(propio.availableSizes(), deFusion.availableSizes()) << c.icono;
        for (const QSize& tamano : deFusion.availableSizes())
            EXPECT_EQ(propio.pixmap(tamano).toImage(), deFusion.pixmap(tamano).toImage()) << c.icono << " " << c.direccion;
    }
    // The arrow of a right-to-left toolbar points the other way.
    QStyleOption izquierda, derecha;
    izquierda.direction = Qt::LeftToRight;
    derecha.direction = Qt::RightToLeft;
    EXPECT_NE(estilo.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &izquierda).pixmap(QSize(16, 10)).toImage(),
              estilo.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &derecha).pixmap(QSize(16, 10)).toImage());
}

TEST(EstiloPrograma, TheSkinInstallsItOnceForTheWholeProgram) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QWidget ventana;
    editor::SkinFramework skin;
    skin.ApplyWindow(&ventana);
    auto* instalado = qobject_cast<EstiloPrograma*>(QApplication::style());
    ASSERT_NE(instalado, nullptr);
    // A second window keeps the style the program has.
    QWidget otra;
    skin.ApplyWindow(&otra);
    EXPECT_EQ(QApplication::style(), instalado);
}

}  // namespace
