#pragma once
// A table header with one search box under each column title. Each box
// sits over its own column and follows it when columns are resized or the
// table scrolls sideways. The boxes report their text; the window decides
// what a search means.

#include <QHeaderView>
#include <QLineEdit>
#include <QVector>

class QAbstractScrollArea;

namespace lookup {

class CabeceraFiltros : public QHeaderView {
    Q_OBJECT
public:
    // `vista` is the scrolling list the header belongs to.
    explicit CabeceraFiltros(QAbstractScrollArea* vista);

    // Makes at least `cuantas` boxes (boxes made earlier are kept); the boxes
    // beyond `cuantas` are hidden.
    void PreparaCajas(int cuantas);
    int Cajas() const { return static_cast<int>(cajas_.size()); }
    int CajasVisibles() const { return visibles_; }
    QLineEdit* Caja(int i) const { return (i >= 0 && i < cajas_.size()) ? cajas_[i] : nullptr; }
    // Pixels a box leaves free at the right of its column.
    void SetMargenCaja(int pixeles);

    QSize sizeHint() const override;

public Q_SLOTS:
    void AjustaPosiciones();

Q_SIGNALS:
    void TextoCambiado(int columna, const QString& texto);

protected:
    void updateGeometries() override;

private:
    QVector<QLineEdit*> cajas_;
    int visibles_ = 0;
    int margen_ = 0;
};

}  // namespace lookup
