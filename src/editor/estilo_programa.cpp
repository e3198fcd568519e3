#include "editor/estilo_programa.h"

#include "global/formato_ventana.h"
#include "platform/os/png_picture.h"

#include <QGuiApplication>
#include <QIcon>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace editor {

namespace {

QIcon DesdeRecursos(const char* nombre, std::initializer_list<int> tamanos) {
    QIcon icono;
    for (int tamano : tamanos) {
        const QPixmap dibujo = plat::os::ReadPngPicture(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(nombre)).arg(tamano));
        if (!dibujo.isNull()) icono.addPixmap(dibujo);
    }
    return icono;
}

bool BarraPlana(const QWidget* widget) {
    return widget && widget->inherits("QToolBar") && widget->property("StyleBar").toInt() != 0;
}

bool DeDerechaAIzquierda(const QStyleOption* opcion, const QWidget* widget) {
    if (opcion) return opcion->direction == Qt::RightToLeft;
    if (widget) return widget->layoutDirection() == Qt::RightToLeft;
    return QGuiApplication::isRightToLeft();
}

}  // namespace

EstiloPrograma::EstiloPrograma() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon EstiloPrograma::standardIcon(StandardPixmap icono, const QStyleOption* opcion, const QWidget* widget) const {
    QIcon propio;
    if (icono == SP_ToolBarHorizontalExtensionButton)
        propio = DeDerechaAIzquierda(opcion, widget) ? DesdeRecursos("toolbar-ext-h-rtl", {8, 16, 32})
                                                      : DesdeRecursos("toolbar-ext-h", {8, 16, 32});
    else if (icono == SP_ToolBarVerticalExtensionButton)
        propio = DesdeRecursos("toolbar-ext-v", {5, 10, 20});
    // A Qt without those pictures draws the style's own.
    return propio.isNull() ? QProxyStyle::standardIcon(icono, opcion, widget) : propio;
}

int EstiloPrograma::styleHint(StyleHint pista, const QStyleOption* opcion, const QWidget* widget,
                              QStyleHintReturn* devuelto) const {
    if (pista == global::kHintBarrasPlanas) return 1;
    return QProxyStyle::styleHint(pista, opcion, widget, devuelto);
}

int EstiloPrograma::pixelMetric(PixelMetric medida, const QStyleOption* opcion, const QWidget* widget) const {
    if (medida == PM_ToolBarFrameWidth && BarraPlana(widget)) return 0;
    return QProxyStyle::pixelMetric(medida, opcion, widget);
}

void EstiloPrograma::drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                                 const QWidget* widget) const {
    // A flat toolbar shows the window's own background.
    if (elemento == CE_ToolBar && BarraPlana(widget)) return;
    QProxyStyle::drawControl(elemento, opcion, pintor, widget);
}

}  // namespace editor
