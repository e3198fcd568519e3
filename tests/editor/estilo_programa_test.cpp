// The program's style and the skin that installs it.

#include "editor/estilo_programa.h"
#include "editor/skin_framework.h"
#include "global/formato_ventana.h"
#include "global/global_values.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QToolBar>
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

// The toolbar of a window the program formats, with the application style
// `estilo` and the toolbar style gFlatToolbars = `plana`, as it is drawn.
QImage BarraFormateada(QStyle* estilo, double plana) {
    QApplication::setStyle(estilo);
    global::gFlatToolbars = plana;
    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("frmConfigRptCaja"));
    auto* barra = ventana.addToolBar(QStringLiteral("Quenil1"));
    barra->setObjectName(QStringLiteral("Quenil1"));
    barra->addAction(QStringLiteral("CONSULTAR"));
    barra->addAction(QStringLiteral("GRABAR"));
    ventana.setCentralWidget(new QWidget);
    ventana.resize(300, 120);
    global::FormatoVentana(&ventana);
    ventana.show();
    const QImage imagen = barra->grab().toImage();
    global::gFlatToolbars = 1;
    return imagen;
}

// The program's style draws the flat toolbar by itself, exactly as Fusion
// with the style sheet it would otherwise need.
TEST(EstiloPrograma, DrawsTheFlatToolbarAsTheStyleSheetDoes) {
    const QImage conHoja = BarraFormateada(QStyleFactory::create(QStringLiteral("Fusion")), 1);
    const QImage propia = BarraFormateada(new EstiloPrograma, 1);
    EXPECT_EQ(propia, conHoja);
    // Not flat, the toolbar has Fusion's panel and frame.
    const QImage conPanel = BarraFormateada(new EstiloPrograma, 0);
    EXPECT_NE(conPanel, propia);
    EXPECT_EQ(conPanel, BarraFormateada(QStyleFactory::create(QStringLiteral("Fusion")), 0));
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
