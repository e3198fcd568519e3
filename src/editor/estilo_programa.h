#pragma once
// The program's style: Qt's Fusion, the base of the skin's look on every
// desktop. It draws the toolbar's extension arrow from the pictures Qt
// carries in its resources, read by Qt's PNG reader: Fusion reads them
// through the image plug-ins, and that first picture loads every plug-in
// (and the libraries they need) while the window is being built. It draws
// a toolbar whose "StyleBar" property is not 0 flat, without its panel and
// frame (the look global::FormatoVentana gives the suite's toolbars), so
// the toolbar needs no style sheet.

#include <QProxyStyle>

namespace editor {

class EstiloPrograma : public QProxyStyle {
    Q_OBJECT
public:
    EstiloPrograma();
    QIcon standardIcon(StandardPixmap icono, const QStyleOption* opcion = nullptr,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint pista, const QStyleOption* opcion = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* devuelto = nullptr) const override;
    int pixelMetric(PixelMetric medida, const QStyleOption* opcion = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace editor
