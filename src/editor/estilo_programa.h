#pragma once
// The program's style: Qt's Fusion, the base of the skin's look on every
// desktop. It draws the toolbar's extension arrow from the pictures Qt
// carries in its resources, read by Qt's PNG reader: Fusion reads them
// through the image plug-ins, and that first picture loads every plug-in
// (and the libraries they need) while the window is being built.

#include <QProxyStyle>

namespace editor {

class EstiloPrograma : public QProxyStyle {
    Q_OBJECT
public:
    EstiloPrograma();
    QIcon standardIcon(StandardPixmap icono, const QStyleOption* opcion = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace editor
