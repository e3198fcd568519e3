/*
 * Lays out and paints a list whose rows all share one height, so every position comes from
 * arithmetic on a row number. The vertical scroll bar's value is the first visible row, not a
 * pixel. The header holds column widths, order and hiding, and the header's horizontal offset
 * follows the horizontal scroll bar. updateGeometries places the header in the viewport's top
 * margin and sets both scroll ranges. The header's signals, row removals, layout changes and font
 * or style changes all lead back to it, and paintEvent asks the item delegate to draw only the
 * exposed cells.
 */
#include "lookup/vista_filas.h"

#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

namespace lookup {

// The header is set first because the other methods use cabecera_ without a null check; it is
// never null after construction.
VistaFilas::VistaFilas(QWidget* parent) : QAbstractItemView(parent) {
    SetCabecera(new QHeaderView(Qt::Horizontal, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

VistaFilas::~VistaFilas() {
    // The header and the model outlive this part of the view (the header is
    // hidden, and tells so, while QWidget takes down the children).
    if (cabecera_) disconnect(cabecera_, nullptr, this, nullptr);
    // The stored model connections are cut as well, so rowsRemoved or layoutChanged no longer
    // reach this view.
    for (const QMetaObject::Connection& c : conexionesModelo_) disconnect(c);
}

// Null or the current header is ignored. The old header is disconnected before the switch and
// deleted later, once control is back in the event loop. setParent leaves a widget hidden, so the
// new header is shown again when the view already is.
void VistaFilas::SetCabecera(QHeaderView* cabecera) {
    if (!cabecera || cabecera == cabecera_) return;
    QHeaderView* anterior = cabecera_;
    if (anterior) disconnect(anterior, nullptr, this, nullptr);
    cabecera_ = cabecera;
    cabecera_->setParent(this);
    cabecera_->setFocusPolicy(Qt::NoFocus);
    if (model()) cabecera_->setModel(model());
    ConectaCabecera();
    if (anterior) anterior->deleteLater();
    if (isVisible()) cabecera_->show();
    updateGeometries();
}

// Any change to column sizes, order, count or header geometry recomputes the scroll ranges and
// repaints.
void VistaFilas::ConectaCabecera() {
    connect(cabecera_, &QHeaderView::sectionResized, this, &VistaFilas::ColumnasCambiadas);
    connect(cabecera_, &QHeaderView::sectionMoved, this, &VistaFilas::ColumnasCambiadas);
    connect(cabecera_, &QHeaderView::sectionCountChanged, this, &VistaFilas::ColumnasCambiadas);
    connect(cabecera_, &QHeaderView::geometriesChanged, this, &VistaFilas::ColumnasCambiadas);
}

void VistaFilas::ColumnasCambiadas() {
    updateGeometries();
    viewport()->update();
}

// The previous model's connections are dropped first, so after a switch no signal from it arrives
// here. Row insertions are handled by the rowsInserted override instead.
void VistaFilas::setModel(QAbstractItemModel* modelo) {
    for (const QMetaObject::Connection& c : conexionesModelo_) disconnect(c);
    conexionesModelo_.clear();
    QAbstractItemView::setModel(modelo);
    cabecera_->setModel(modelo);
    if (modelo) {
        conexionesModelo_ << connect(modelo, &QAbstractItemModel::rowsRemoved, this, &VistaFilas::ColumnasCambiadas)
                          << connect(modelo, &QAbstractItemModel::layoutChanged, this, &VistaFilas::ColumnasCambiadas);
    }
    updateGeometries();
}

// With a font 16 px high, rows are 20 px. The floor of 1 keeps the divisions in FilasVisibles and
// FilaEnAltura away from zero.
int VistaFilas::AltoFila() const { return std::max(1, fontMetrics().height() + 4); }

// The scroll value counts rows, so no conversion from pixels is needed.
int VistaFilas::PrimeraFilaVisible() const { return verticalScrollBar()->value(); }

// A 205 px viewport with 20 px rows gives 10; a partly shown eleventh row is not counted.
int VistaFilas::FilasVisibles() const { return std::max(1, viewport()->height() / AltoFila()); }

int VistaFilas::Filas() const { return model() ? model()->rowCount(rootIndex()) : 0; }

// With 20 px rows and row 30 at the top, y = 45 falls on row 32.
int VistaFilas::FilaEnAltura(int y) const {
    if (y < 0) return -1;
    return PrimeraFilaVisible() + y / AltoFila();
}

// Rows scrolled out of view get a rectangle above or below the viewport. The x position comes from
// the header, which already subtracts the horizontal offset.
QRect VistaFilas::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || isIndexHidden(index)) return {};
    const int c = index.column();
    return {cabecera_->sectionViewportPosition(c), (index.row() - PrimeraFilaVisible()) * AltoFila(),
            cabecera_->sectionSize(c), AltoFila()};
}

// logicalIndexAt turns a moved column's screen place back into its model column. Points below the
// last row or right of the last column give an invalid index.
QModelIndex VistaFilas::indexAt(const QPoint& punto) const {
    const int fila = FilaEnAltura(punto.y());
    const int columna = cabecera_->logicalIndexAt(punto.x());
    if (fila < 0 || fila >= Filas() || columna < 0) return {};
    return model()->index(fila, columna, rootIndex());
}

// The scroll bar clamps every value to its range, so row 50 with 10 rows per page placed at the
// bottom sets 41, and a negative value lands on 0.
void VistaFilas::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex()) return;
    const int fila = index.row();
    const int primera = PrimeraFilaVisible();
    const int caben = FilasVisibles();
    QScrollBar* v = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        v->setValue(fila);
        break;
    case PositionAtBottom:
        v->setValue(fila - caben + 1);
        break;
    case PositionAtCenter:
        v->setValue(fila - caben / 2);
        break;
    // EnsureVisible scrolls only when the row lies outside the rows that fit whole from the first
    // visible one.
    case EnsureVisible:
        if (fila < primera)
            v->setValue(fila);
        else if (fila >= primera + caben)
            v->setValue(fila - caben + 1);
        break;
    }
    // A hidden column gets no sideways scroll.
    if (isIndexHidden(index)) return;
    // Sideways, the cell's column comes whole into view (its left edge when it is wider than the view).
    const int x = cabecera_->sectionPosition(index.column());
    const int ancho = cabecera_->sectionSize(index.column());
    QScrollBar* h = horizontalScrollBar();
    if (x < h->value())
        h->setValue(x);
    else if (x + ancho > h->value() + viewport()->width())
        h->setValue(std::min(x, x + ancho - viewport()->width()));
}

// Modifiers are ignored. Without a current cell the result is row 0 in the first visible column in
// screen order, or invalid when every column is hidden.
QModelIndex VistaFilas::moveCursor(CursorAction accion, Qt::KeyboardModifiers) {
    const int filas = Filas();
    const int columnas = cabecera_->count();
    if (filas == 0 || columnas == 0) return {};
    const QModelIndex actual = currentIndex();
    // The column of the current cell, moved between the visible columns in their screen order.
    int visual = actual.isValid() ? cabecera_->visualIndex(actual.column()) : 0;
    // Walks screen positions from desde in the direction of paso, skipping hidden sections; -1
    // when none is left.
    auto columnaVisible = [&](int desde, int paso) {
        for (int v = desde; v >= 0 && v < columnas; v += paso)
            if (!cabecera_->isSectionHidden(cabecera_->logicalIndex(v))) return v;
        return -1;
    };
    if (!actual.isValid()) {
        const int v = columnaVisible(0, 1);
        return v < 0 ? QModelIndex() : model()->index(0, cabecera_->logicalIndex(v), rootIndex());
    }
    int fila = actual.row();
    const int pagina = FilasVisibles();
    switch (accion) {
    case MoveUp:
    case MovePrevious:
        --fila;
        break;
    case MoveDown:
    case MoveNext:
        ++fila;
        break;
    case MovePageUp:
        fila -= pagina;
        break;
    case MovePageDown:
        fila += pagina;
        break;
    case MoveHome:
        fila = 0;
        break;
    case MoveEnd:
        fila = filas - 1;
        break;
    case MoveLeft:
        // With no visible column on that side the cell keeps its column.
        if (const int v = columnaVisible(visual - 1, -1); v >= 0) visual = v;
        break;
    case MoveRight:
        if (const int v = columnaVisible(visual + 1, 1); v >= 0) visual = v;
        break;
    }
    // Page moves past either end stop at the first or last row: row 5 with a 10-row page going up
    // gives 0.
    fila = std::clamp(fila, 0, filas - 1);
    return model()->index(fila, cabecera_->logicalIndex(visual), rootIndex());
}

int VistaFilas::horizontalOffset() const { return horizontalScrollBar()->value(); }

// Pixels: the first visible row times the row height.
int VistaFilas::verticalOffset() const { return PrimeraFilaVisible() * AltoFila(); }

bool VistaFilas::isIndexHidden(const QModelIndex& index) const { return cabecera_->isSectionHidden(index.column()); }

// The rectangle selects whole rows across every column whatever its horizontal extent. Its top is
// clamped to row 0 and its bottom to the last row, so a rectangle wholly below the rows selects
// nothing.
void VistaFilas::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags comando) {
    const int filas = Filas();
    const int columnas = model() ? model()->columnCount(rootIndex()) : 0;
    if (filas == 0 || columnas == 0 || !selectionModel()) return;
    const QRect r = rect.normalized();
    const int arriba = std::max(0, FilaEnAltura(std::max(0, r.top())));
    const int abajo = std::min(filas - 1, FilaEnAltura(std::max(0, r.bottom())));
    if (arriba > abajo) return;
    const QItemSelection s(model()->index(arriba, 0, rootIndex()), model()->index(abajo, columnas - 1, rootIndex()));
    selectionModel()->select(s, comando);
}

QRegion VistaFilas::visualRegionForSelection(const QItemSelection& seleccion) const {
    QRegion region;
    const int primera = PrimeraFilaVisible();
    // Ranges are clipped to the visible rows, and each adds one band as wide as the viewport,
    // since whole rows are selected.
    const int ultima = primera + FilasVisibles();  // one more for a row cut at the bottom
    const int alto = AltoFila();
    for (const QItemSelectionRange& r : seleccion) {
        if (r.parent() != rootIndex()) continue;
        const int desde = std::max(r.top(), primera);
        const int hasta = std::min(r.bottom(), ultima);
        if (desde > hasta) continue;
        region += QRect(0, (desde - primera) * alto, viewport()->width(), (hasta - desde + 1) * alto);
    }
    return region;
}

void VistaFilas::updateGeometries() {
    // The flag stops re-entry through the header's signals, which ColumnasCambiadas routes back
    // here while the margins and header geometry are being set.
    if (enGeometria_) return;
    enGeometria_ = true;
    // The header above the rows, as wide as the viewport.
    const int altoCabecera = cabecera_->isHidden() ? 0 : std::max(cabecera_->minimumHeight(), cabecera_->sizeHint().height());
    setViewportMargins(0, altoCabecera, 0, 0);
    const QRect vg = viewport()->geometry();
    cabecera_->setGeometry(vg.left(), vg.top() - altoCabecera, vg.width(), altoCabecera);
    // Rows scroll one by one; the last row ends at the bottom of the view.
    const int caben = FilasVisibles();
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(caben);
    // With 100 rows and 10 fitting, the range is 0..90, so the last value shows rows 90 to 99 and
    // the last row ends at the bottom.
    v->setRange(0, std::max(0, Filas() - caben));
    // Columns scroll pixel by pixel.
    QScrollBar* h = horizontalScrollBar();
    const int ancho = viewport()->width();
    h->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    h->setPageStep(std::max(1, ancho));
    // A header 1200 px long in a 400 px viewport gives a range of 0..800. Each arrow step moves
    // about two average characters.
    h->setRange(0, std::max(0, cabecera_->length() - ancho));
    cabecera_->setOffset(h->value());
    enGeometria_ = false;
    // The guard is released before the base call, so later header changes can recompute again.
    QAbstractItemView::updateGeometries();
}

void VistaFilas::scrollContentsBy(int dx, int dy) {
    // Only the header needs moving sideways by hand; the viewport content scrolls in the base
    // call.
    if (dx != 0) cabecera_->setOffset(horizontalScrollBar()->value());
    // dy comes in scroll-bar units, which are rows, so it is turned into pixels: one row up
    // scrolls AltoFila pixels.
    QAbstractItemView::scrollContentsBy(dx, dy * AltoFila());
}

void VistaFilas::rowsInserted(const QModelIndex& padre, int desde, int hasta) {
    // The base class runs first to update its own bookkeeping of the new rows.
    QAbstractItemView::rowsInserted(padre, desde, hasta);
    if (padre != rootIndex()) return;
    updateGeometries();
    const int primera = PrimeraFilaVisible();
    // Ranges always grow, but the viewport repaints only when the inserted block reaches the
    // visible rows or the partly shown one below them. With rows 30..39 visible, inserting 45..50
    // repaints nothing.
    if (hasta >= primera && desde <= primera + FilasVisibles()) viewport()->update();
}

void VistaFilas::reset() {
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

// A new font or style changes AltoFila and the header's size hint, so the geometry and painting
// must be redone.
bool VistaFilas::event(QEvent* evento) {
    const bool r = QAbstractItemView::event(evento);
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) ColumnasCambiadas();
    return r;
}

void VistaFilas::paintEvent(QPaintEvent* evento) {
    const int filas = Filas();
    const int columnas = cabecera_->count();
    if (filas == 0 || columnas == 0) return;
    QPainter pintor(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRect zona = evento->rect();
    const int alto = AltoFila();
    const int primera = PrimeraFilaVisible();
    // The exposed area is turned into rows by the same arithmetic as hit testing, clamped to the
    // first visible row and to the last row.
    const int desde = std::max(primera, FilaEnAltura(std::max(0, zona.top())));
    const int hasta = std::min(filas - 1, FilaEnAltura(std::max(0, zona.bottom())));
    // Only the columns the area reaches, in their screen order (none when it
    // lies right of the last one).
    const bool trasLaUltima = zona.left() >= cabecera_->length() - cabecera_->offset();
    // visualIndexAt gives -1 past the last column, so an area right of it starts past every column
    // and paints no cell, while an area whose right edge is there runs through the last column.
    const int vDesde = trasLaUltima ? columnas : std::max(0, cabecera_->visualIndexAt(zona.left()));
    int vHasta = cabecera_->visualIndexAt(zona.right());
    if (vHasta < 0) vHasta = columnas - 1;
    const QModelIndex actual = currentIndex();
    const bool conFoco = hasFocus() && actual.isValid();
    QItemSelectionModel* seleccion = selectionModel();
    for (int fila = desde; fila <= hasta; ++fila) {
        const int y = (fila - primera) * alto;
        // Whole rows are selected, so one test per row flags every cell in it.
        const bool elegida = seleccion && seleccion->isRowSelected(fila, rootIndex());
        for (int v = vDesde; v <= vHasta; ++v) {
            const int c = cabecera_->logicalIndex(v);
            if (c < 0 || cabecera_->isSectionHidden(c)) continue;
            const QModelIndex i = model()->index(fila, c, rootIndex());
            QStyleOptionViewItem o = base;
            o.rect = QRect(cabecera_->sectionViewportPosition(c), y, cabecera_->sectionSize(c), alto);
            if (elegida) o.state |= QStyle::State_Selected;
            if (conFoco && i == actual) o.state |= QStyle::State_HasFocus;
            // Disabled items drop the enabled state and switch to the palette's disabled colours
            // before the delegate draws them.
            if (!(model()->flags(i) & Qt::ItemIsEnabled)) {
                o.state &= ~QStyle::State_Enabled;
                o.palette.setCurrentColorGroup(QPalette::Disabled);
            }
            itemDelegateForIndex(i)->paint(&pintor, o, i);
        }
    }
}

}  // namespace lookup
