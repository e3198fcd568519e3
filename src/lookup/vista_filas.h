#pragma once
// The list of a lookup window: rows of one height under a header of column
// titles. The view keeps nothing per row; where a row is on screen follows
// from its number and the row height, so a list of any length costs the
// same. The columns have a QHeaderView the user resizes, moves and clicks;
// whole rows are selected; cells are painted by the item delegate (check
// boxes, colours, selection) like in any Qt item view. Rows scroll one by
// one, columns pixel by pixel.

#include <QAbstractItemView>

class QHeaderView;

namespace lookup {

class VistaFilas : public QAbstractItemView {
    Q_OBJECT
public:
    explicit VistaFilas(QWidget* parent = nullptr);
    ~VistaFilas() override;

    void setModel(QAbstractItemModel* modelo) override;

    // The header of the columns; SetCabecera replaces it (the view takes it).
    QHeaderView* Cabecera() const { return cabecera_; }
    void SetCabecera(QHeaderView* cabecera);

    // Height of every row: the font's line height plus a small gap.
    int AltoFila() const;
    int PrimeraFilaVisible() const;
    // Rows that fit whole in the viewport (at least 1).
    int FilasVisibles() const;
    int Filas() const;

    // QAbstractItemView
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& punto) const override;

protected:
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags comando) override;
    QRegion visualRegionForSelection(const QItemSelection& seleccion) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& padre, int desde, int hasta) override;
    void reset() override;
    void paintEvent(QPaintEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    void ConectaCabecera();
    void ColumnasCambiadas();
    // Row under a viewport height (may be past the last row); -1 above the rows.
    int FilaEnAltura(int y) const;

    QHeaderView* cabecera_ = nullptr;
    QList<QMetaObject::Connection> conexionesModelo_;
    bool enGeometria_ = false;
};

}  // namespace lookup
