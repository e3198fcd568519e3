#pragma once
// The banner's busy animation: twelve frames of a ring of twelve spokes in
// which the bright spoke moves one step clockwise per frame, with a fading
// tail behind it. Drawn once per banner, so any screen density looks sharp.

#include <QPixmap>
#include <QVector>

namespace banner {

inline constexpr int CantidadCuadros = 12;

// Frames 1 to 12 as elements 0 to 11, each `lado` pixels square (scaled by
// the device pixel ratio given).
QVector<QPixmap> CuadrosAnimacion(int lado, qreal escala = 1.0);

}  // namespace banner
