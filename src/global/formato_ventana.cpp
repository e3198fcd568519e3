#include "global/formato_ventana.h"

#include "global/global_values.h"
#include "platform/os/os_services.h"
#include "platform/os/png_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QWidget>

namespace global {

void FormatoVentana(QWidget* ventana) {
    if (!ventana) return;
    try {
        // The resource is a PNG picture (its name has no suffix).
        QIcon icono;
        const QPixmap dibujo = plat::os::ReadPngPicture(QStringLiteral(":/ICONTESSERA"));
        if (!dibujo.isNull()) icono = QIcon(dibujo);
        if (icono.isNull() && QFile::exists(QStringLiteral("tessera.ico"))) icono = QIcon(QStringLiteral("tessera.ico"));
        if (!icono.isNull()) ventana->setWindowIcon(icono);
    } catch (...) {
    }
    if (ventana->objectName().compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0) return;
    for (const char* nombre : {"Quenil1", "TBarRep1", "Util0011"}) {
        QWidget* barra = ventana->findChild<QWidget*>(QLatin1String(nombre));
        if (!barra) continue;
        barra->setProperty("StyleBar", gFlatToolbars);
        auto* tb = qobject_cast<QToolBar*>(barra);
        if (!tb) continue;
        if (tb->style()->styleHint(kHintBarrasPlanas, nullptr, tb) != 0) {
            // The style's measures of the bar changed with the property:
            // the bar takes them as after a change of style (a flat bar has
            // no frame).
            tb->setStyleSheet(QString());
            QEvent cambio(QEvent::StyleChange);
            QCoreApplication::sendEvent(tb, &cambio);
        } else {
            tb->setStyleSheet(gFlatToolbars != 0 ? QStringLiteral("QToolBar { border: none; }") : QString());
        }
    }
    plat::os::DoEvents();
}

}  // namespace global
