/*
 * Tests FormatoVentana, which styles a window's toolbars by their object names and gives the
 * window the program's icon. The style comes from the global gFlatToolbars. It lands as a StyleBar
 * property on each toolbar with a known name, plus a style sheet unless the toolbar's style
 * answers kHintBarrasPlanas with 1. Toolbars with other names, and the window named frmMdi, get no
 * styling.
 */
#include "global/formato_ventana.h"

#include "global/global_values.h"

#include <QFile>
#include <QMainWindow>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <gtest/gtest.h>

namespace global {
namespace {

TEST(FormatoVentana, EstilaLasBarrasQueLaVentanaTiene) {
    // gFlatToolbars is a global, so the test sets it back to 1 at the end.
    gFlatToolbars = 2;
    QMainWindow ventana;
    ventana.setObjectName("frmConfigRptCaja");
    auto* quenil = ventana.addToolBar("Quenil1");
    quenil->setObjectName("Quenil1");
    auto* otra = ventana.addToolBar("Otra");
    otra->setObjectName("Otra");
    // The other toolbar names the formatter looks for are absent, and the call does not fail.
    FormatoVentana(&ventana);  // "TBarRep1" and "Util0011" are missing: no failure
    EXPECT_EQ(quenil->property("StyleBar").toDouble(), 2);
    EXPECT_FALSE(quenil->styleSheet().isEmpty());
    // "Otra" is not among the styled names, so it never gets the property.
    EXPECT_FALSE(otra->property("StyleBar").isValid());
    gFlatToolbars = 1;
}

// A style that draws flat toolbars by their property gets the property
// alone; the style sheet a toolbar had before goes.
TEST(FormatoVentana, UnEstiloQueDibujaBarrasPlanasNoNecesitaHojaDeEstilo) {
    class EstiloConBarrasPlanas : public QProxyStyle {
    public:
        EstiloConBarrasPlanas() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
        int styleHint(StyleHint pista, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
            // Answers 1 only for kHintBarrasPlanas and leaves every other hint to Fusion.
            return pista == kHintBarrasPlanas ? 1 : QProxyStyle::styleHint(pista, o, w, r);
        }
    } estilo;
    QMainWindow ventana;
    ventana.setObjectName("frmConfigRptCaja");
    auto* quenil = ventana.addToolBar("Quenil1");
    quenil->setObjectName("Quenil1");
    FormatoVentana(&ventana);
    ASSERT_FALSE(quenil->styleSheet().isEmpty());
    quenil->setStyle(&estilo);
    // The second call, under the new style, removes the sheet the first call set.
    FormatoVentana(&ventana);
    EXPECT_EQ(quenil->property("StyleBar").toDouble(), 1);
    EXPECT_TRUE(quenil->styleSheet().isEmpty());
    quenil->setStyle(nullptr);
}

// Every window gets the program's icon, from the program's own resources.
TEST(FormatoVentana, DaElIconoDelPrograma) {
    // The icon resource has to be compiled into the test binary, or the checks below would only
    // prove its absence.
    ASSERT_TRUE(QFile::exists(":/ICONTESSERA"));
    for (const char* nombre : {"frmConfigRptCaja", "frmMdi"}) {
        QMainWindow ventana;
        ventana.setObjectName(nombre);
        FormatoVentana(&ventana);
        EXPECT_FALSE(ventana.windowIcon().isNull()) << nombre;
        // A non-null icon can still lack pixels, so a 32×32 pixmap is drawn to prove it has some.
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
    // A null window is accepted.
    FormatoVentana(nullptr);
}

}  // namespace
}  // namespace global
