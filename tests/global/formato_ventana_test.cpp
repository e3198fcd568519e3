#include "global/formato_ventana.h"

#include "global/global_values.h"

#include <QFile>
#include <QMainWindow>
#include <QToolBar>
#include <gtest/gtest.h>

namespace global {
namespace {

TEST(FormatoVentana, EstilaLasBarrasQueLaVentanaTiene) {
    gFlatToolbars = 2;
    QMainWindow ventana;
    ventana.setObjectName("frmConfigRptCaja");
    auto* quenil = ventana.addToolBar("Quenil1");
    quenil->setObjectName("Quenil1");
    auto* otra = ventana.addToolBar("Otra");
    otra->setObjectName("Otra");
    FormatoVentana(&ventana);  // "TBarRep1" and "Util0011" are missing: no failure
    EXPECT_EQ(quenil->property("StyleBar").toDouble(), 2);
    EXPECT_FALSE(quenil->styleSheet().isEmpty());
    EXPECT_FALSE(otra->property("StyleBar").isValid());
    gFlatToolbars = 1;
}

// Every window gets the program's icon, from the program's own resources.
TEST(FormatoVentana, DaElIconoDelPrograma) {
    ASSERT_TRUE(QFile::exists(":/ICONTESSERA"));
    for (const char* nombre : {"frmConfigRptCaja", "frmMdi"}) {
        QMainWindow ventana;
        ventana.setObjectName(nombre);
        FormatoVentana(&ventana);
        EXPECT_FALSE(ventana.windowIcon().isNull()) << nombre;
        EXPECT_FALSE(ventana.windowIcon().pixmap(32, 32).isNull()) << nombre;
    }
}

TEST(FormatoVentana, LaVentanaMdiNoSeEstila) {
    QMainWindow ventana;
    ventana.setObjectName("frmMdi");
    auto* quenil = ventana.addToolBar("Quenil1");
    quenil->setObjectName("Quenil1");
    FormatoVentana(&ventana);
    EXPECT_FALSE(quenil->property("StyleBar").isValid());
    FormatoVentana(nullptr);
}

}  // namespace
}  // namespace global
