#include "banner/cuadros_animacion.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QtMath>

namespace banner {

namespace {

// One frame: spoke `activo` (0 = twelve o'clock) is the brightest; the
// spokes behind it fade out over half the ring.
QPixmap Cuadro(int lado, qreal escala, int activo) {
    QPixmap cuadro(qRound(lado * escala), qRound(lado * escala));
    cuadro.setDevicePixelRatio(escala);
    cuadro.fill(Qt::transparent);

    QPainter p(&cuadro);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(lado / 2.0, lado / 2.0);

    const qreal radioExterior = lado * 0.46;
    const qreal radioInterior = lado * 0.22;
    const qreal grosor = qMax<qreal>(2.0, lado * 0.09);
    const QColor base(0, 84, 166);  // the suite's dark blue

    for (int i = 0; i < CantidadCuadros; ++i) {
        // Distance behind the active spoke, 0 for the active one.
        const int atras = (activo - i + CantidadCuadros) % CantidadCuadros;
        QColor color = base;
        color.setAlphaF(atras < CantidadCuadros / 2 ? 1.0 - atras * 0.15 : 0.18);
        QPen pluma(color, grosor, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pluma);
        const qreal angulo = qDegreesToRadians(i * 30.0 - 90.0);
        p.drawLine(QPointF(qCos(angulo) * radioInterior, qSin(angulo) * radioInterior),
                   QPointF(qCos(angulo) * radioExterior, qSin(angulo) * radioExterior));
    }
    return cuadro;
}

}  // namespace

QVector<QPixmap> CuadrosAnimacion(int lado, qreal escala) {
    QVector<QPixmap> cuadros;
    cuadros.reserve(CantidadCuadros);
    for (int i = 0; i < CantidadCuadros; ++i) cuadros.append(Cuadro(lado, escala, i));
    return cuadros;
}

}  // namespace banner
