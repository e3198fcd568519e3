#include "lookup/cabecera_filtros.h"

#include <QScrollBar>
#include <QAbstractScrollArea>

namespace lookup {

CabeceraFiltros::CabeceraFiltros(QAbstractScrollArea* vista) : QHeaderView(Qt::Horizontal, vista) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionResized, this, &CabeceraFiltros::AjustaPosiciones);
    connect(this, &QHeaderView::sectionMoved, this, &CabeceraFiltros::AjustaPosiciones);
    connect(vista->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CabeceraFiltros::AjustaPosiciones);
}

void CabeceraFiltros::PreparaCajas(int cuantas) {
    while (cajas_.size() < cuantas) {
        const int i = static_cast<int>(cajas_.size());
        auto* caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("CmbSearch_%1").arg(i));
        caja->setPlaceholderText(QString());
        connect(caja, &QLineEdit::textChanged, this, [this, i](const QString& t) { Q_EMIT TextoCambiado(i, t); });
        cajas_.push_back(caja);
    }
    visibles_ = cuantas;
    for (int i = 0; i < cajas_.size(); ++i) cajas_[i]->setVisible(i < cuantas);
    updateGeometries();
}

void CabeceraFiltros::SetMargenCaja(int pixeles) {
    margen_ = pixeles;
    AjustaPosiciones();
}

QSize CabeceraFiltros::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (!cajas_.isEmpty()) s.setHeight(s.height() + cajas_.front()->sizeHint().height() + 2);
    return s;
}

void CabeceraFiltros::updateGeometries() {
    // Room under the titles for the boxes.
    if (!cajas_.isEmpty())
        setViewportMargins(0, 0, 0, cajas_.front()->sizeHint().height() + 2);
    else
        setViewportMargins(0, 0, 0, 0);
    QHeaderView::updateGeometries();
    AjustaPosiciones();
}

void CabeceraFiltros::AjustaPosiciones() {
    const int y = QHeaderView::sizeHint().height() + 1;
    for (int i = 0; i < cajas_.size(); ++i) {
        QLineEdit* caja = cajas_[i];
        if (i >= visibles_ || i >= count()) continue;
        const int ancho = std::max(1, sectionSize(i) - margen_);
        caja->move(sectionViewportPosition(i), y);
        caja->resize(ancho, caja->sizeHint().height());
    }
}

}  // namespace lookup
