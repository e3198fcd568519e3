#include "editor/estilo_programa.h"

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

}  // namespace editor
