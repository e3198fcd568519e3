/*
 * These tests check a row view over its row model. They cover where cells are found after
 * scrolling, resizing and moving columns, and that painting asks the model only for visible rows.
 * They also cover keys and clicks that select whole rows or check a row's box, and a scroll range
 * that follows rows added or removed later. Every setup fills the model with Reinicia and
 * AgregaFila, calls PublicaFilas, and only then attaches the model and shows the view. Waiting for
 * the window to be exposed gives the view its real geometry before anything is measured.
 */
#include "lookup/vista_filas.h"

#include "lookup/modelo_filas.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace lookup {
namespace {

// A list of `filas` rows with three columns, shown at a fixed size.
class VistaFilasTest : public ::testing::Test {
protected:
    void Llena(int filas, bool casillas = false) {
        modelo.SetCasillas(casillas);
        modelo.Reinicia({"CODIGO", "NOMBRE", "ZONA"});
        for (int i = 0; i < filas; ++i)
            modelo.AgregaFila({QString("C%1").arg(i, 5, 10, QChar('0')), QString("Nombre %1").arg(i), "Z"});
        modelo.PublicaFilas();
        vista.setModel(&modelo);
        vista.resize(300, 200);
        // Fixed 120-pixel sections make column positions predictable for the checks that follow.
        for (int c = 0; c < 3; ++c) vista.Cabecera()->resizeSection(c, 120);
        vista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    }
    int FilaActual() const { return vista.currentIndex().row(); }
    QList<int> FilasElegidas() const {
        QList<int> r;
        for (const QModelIndex& i : vista.selectionModel()->selectedRows()) r << i.row();
        return r;
    }

    ModeloFilas modelo;
    VistaFilas vista;
};

TEST_F(VistaFilasTest, CellsAreFoundWhereTheyArePaintedAfterScrollingAndResizing) {
    Llena(1000);
    const int alto = vista.AltoFila();
    // The scroll range counts rows, not pixels: with 1000 rows the maximum is 1000 minus the rows
    // that fit in the view.
    EXPECT_EQ(vista.verticalScrollBar()->maximum(), 1000 - vista.FilasVisibles());
    vista.scrollTo(modelo.index(500, 1), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(vista.PrimeraFilaVisible(), 500);
    // Any cell: the point in the middle of its rectangle names it again.
    const std::pair<int, int> celdas[] = {{500, 0}, {501, 1}, {500 + vista.FilasVisibles() - 1, 0}};
    for (const auto& [fila, columna] : celdas) {
        const QRect r = vista.visualRect(modelo.index(fila, columna));
        // Rows start at multiples of the row height from the first visible row, so row 501 starts
        // one row height down.
        EXPECT_EQ(r.top(), (fila - 500) * alto);
        EXPECT_EQ(vista.indexAt(r.center()), modelo.index(fila, columna)) << fila << " " << columna;
    }
    // A point just above the viewport matches no cell.
    EXPECT_FALSE(vista.indexAt(QPoint(5, -1)).isValid());
    // Row 499 sits just above the first visible row, so it lies wholly outside the viewport.
    EXPECT_FALSE(vista.visualRect(modelo.index(499, 0)).intersects(vista.viewport()->rect()));

    // A wider first column pushes the others right; sideways scrolling moves cells and titles together.
    vista.Cabecera()->resizeSection(0, 200);
    // With column 0 at 200 pixels, column 1 starts at x=200, and a sideways scroll of 50 moves
    // both the cell and its header section to 150.
    EXPECT_EQ(vista.visualRect(modelo.index(500, 1)).left(), 200);
    vista.horizontalScrollBar()->setValue(50);
    EXPECT_EQ(vista.visualRect(modelo.index(500, 1)).left(), 150);
    EXPECT_EQ(vista.Cabecera()->sectionViewportPosition(1), 150);
    EXPECT_EQ(vista.indexAt(QPoint(160, 1)), modelo.index(500, 1));
    // A column moved on the header is found at its new place.
    vista.Cabecera()->moveSection(2, 0);
    // The scroll of 50 is still in effect, so x=60 is x=110 in the content, inside the 120 pixels
    // of column 2, which now comes first.
    EXPECT_EQ(vista.indexAt(QPoint(60, 1)).column(), 2);

    // The last row is reachable and ends inside the view.
    vista.scrollTo(modelo.index(999, 0));
    EXPECT_LE(vista.visualRect(modelo.index(999, 0)).bottom(), vista.viewport()->height());
    vista.scrollTo(modelo.index(3, 0));
    // Scrolling up to row 3 with the default hint puts it at the top.
    EXPECT_EQ(vista.PrimeraFilaVisible(), 3);
}

// Counts the rows the view asks the model to show.
class ModeloContado : public ModeloFilas {
public:
    // Only display-text requests are recorded; other roles pass straight through.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) pedidas.insert(index.row());
        return ModeloFilas::data(index, role);
    }
    // This is mutable because data() is const.
    mutable QSet<int> pedidas;
};

TEST(VistaFilas, PaintsOnlyTheRowsInView) {
    ModeloContado modelo;
    modelo.Reinicia({"A"});
    for (int i = 0; i < 5000; ++i) modelo.AgregaFila({QString::number(i)});
    modelo.PublicaFilas();
    VistaFilas vista;
    vista.setModel(&modelo);
    vista.resize(200, 150);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    vista.verticalScrollBar()->setValue(2000);
    // The set is cleared after scrolling, so only requests from this synchronous repaint are
    // counted.
    modelo.pedidas.clear();
    vista.viewport()->repaint();
    ASSERT_FALSE(modelo.pedidas.isEmpty());
    for (int f : modelo.pedidas) {
        EXPECT_GE(f, 2000);
        // The upper bound allows one partly shown row at the bottom.
        EXPECT_LE(f, 2000 + vista.FilasVisibles());
    }
    EXPECT_TRUE(modelo.pedidas.contains(2000));
}

TEST_F(VistaFilasTest, KeysMoveTheSelectedRow) {
    Llena(100);
    vista.setFocus();
    const int pagina = vista.FilasVisibles();
    // Up at row 0 and Down at row 99 stay put; PageDown from row 0 and PageUp from row 99 each
    // move by one page of visible rows.
    const struct {
        Qt::Key tecla;
        int fila;
    } pasos[] = {{Qt::Key_Down, 1},         {Qt::Key_Up, 0},   {Qt::Key_Up, 0},
                 {Qt::Key_PageDown, pagina}, {Qt::Key_End, 99}, {Qt::Key_Down, 99},
                 {Qt::Key_PageUp, 99 - pagina}, {Qt::Key_Home, 0}};
    for (const auto& p : pasos) {
        QTest::keyClick(&vista, p.tecla);
        EXPECT_EQ(FilaActual(), p.fila) << QKeySequence(p.tecla).toString().toStdString();
        EXPECT_EQ(FilasElegidas(), QList<int>{p.fila});  // the whole row, and only it
    }
    QTest::keyClick(&vista, Qt::Key_End);
    EXPECT_GE(99, vista.PrimeraFilaVisible());
    // After End, row 99 is among the visible rows.
    EXPECT_LT(99, vista.PrimeraFilaVisible() + vista.FilasVisibles());
    // Sideways keys move between columns and keep the row.
    QTest::keyClick(&vista, Qt::Key_Right);
    EXPECT_EQ(vista.currentIndex(), modelo.index(99, 1));
    QTest::keyClick(&vista, Qt::Key_Left);
    // The second Left, already at column 0, does not move.
    QTest::keyClick(&vista, Qt::Key_Left);
    EXPECT_EQ(vista.currentIndex(), modelo.index(99, 0));
}

TEST_F(VistaFilasTest, AClickSelectsTheRowAndAClickOnTheBoxChecksIt) {
    Llena(20, true);
    const QModelIndex celda = modelo.index(3, 0);
    // A click on another column of row 3 selects the row but leaves its box unchecked.
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.visualRect(modelo.index(3, 2)).center());
    EXPECT_EQ(FilasElegidas(), QList<int>{3});
    EXPECT_FALSE(modelo.Marcada(3));

    // This builds the option the style uses to place the check box inside cell (3,0), so the
    // clicks below land on it; each click toggles the box.
    QStyleOptionViewItem o;
    o.initFrom(vista.viewport());
    o.rect = vista.visualRect(celda);
    o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    o.text = modelo.Texto(3, 0);
    const QRect casilla = vista.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &vista);
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, casilla.center());
    EXPECT_TRUE(modelo.Marcada(3));
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, casilla.center());
    EXPECT_FALSE(modelo.Marcada(3));
}

TEST_F(VistaFilasTest, RowsAddedLaterCanBeScrolledTo) {
    Llena(10);
    // Ten rows may all fit, so the maximum can be 0.
    EXPECT_EQ(vista.verticalScrollBar()->maximum(), std::max(0, 10 - vista.FilasVisibles()));
    for (int i = 10; i < 60; ++i) modelo.AgregaFila({QString::number(i), "", ""});
    // Appended rows reach the view, and its scroll range, only once they are published.
    modelo.PublicaFilas();
    EXPECT_EQ(vista.verticalScrollBar()->maximum(), 60 - vista.FilasVisibles());
    // Resetting to one column with no rows drops the range to 0 and leaves no cell to find.
    modelo.Reinicia({"CODIGO"});
    EXPECT_EQ(vista.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(vista.indexAt(QPoint(5, 5)).isValid());
}

}  // namespace
}  // namespace lookup
