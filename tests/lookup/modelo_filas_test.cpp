#include "lookup/modelo_filas.h"

#include <gtest/gtest.h>

namespace lookup {
namespace {

// The first 1-based row whose trimmed text starts with the trimmed key, by a plain scan.
int BusquedaSimple(const ModeloFilas& m, int columna, const QString& valor) {
    for (int f = 0; f < m.Filas(); ++f)
        if (m.Texto(f, columna).trimmed().startsWith(valor.trimmed(), Qt::CaseInsensitive)) return f + 1;
    return 0;
}

ModeloFilas& Llena(ModeloFilas& m, const QList<QStringList>& filas) {
    m.Reinicia({"CODIGO", "NOMBRE"});
    for (const QStringList& f : filas) m.AgregaFila(f);
    m.PublicaFilas();
    return m;
}

TEST(ModeloFilas, KeepsTextsOfAnyLengthAcrossChunks) {
    ModeloFilas m;
    m.Reinicia({"A", "B", "C"});
    const QString largo(300000, u'x');  // larger than one chunk
    for (int i = 0; i < 20000; ++i) m.AgregaFila({QString::number(i), i == 7 ? largo : "ñandú " + QString::number(i)});
    m.PublicaFilas();
    ASSERT_EQ(m.Filas(), 20000);
    EXPECT_EQ(m.Texto(7, 1), largo);
    EXPECT_EQ(m.Texto(19999, 0), "19999");
    EXPECT_EQ(m.Texto(19999, 1), "ñandú 19999");
    EXPECT_EQ(m.Texto(19999, 2), "");  // a missing cell is empty
    EXPECT_EQ(m.Texto(20000, 0), "");  // outside the list
}

TEST(ModeloFilas, ColoursMarksAndEdits) {
    ModeloFilas m;
    m.Reinicia({"A"});
    m.AgregaFila({"x"}, 0x0000FF, true);
    m.AgregaFila({"y"}, -1, false);
    m.AgregaFila({"z"}, 0x0000FF, false);
    m.PublicaFilas();
    EXPECT_EQ(m.Color(0), 0x0000FF);
    EXPECT_EQ(m.Color(1), -1);
    EXPECT_EQ(m.Color(2), 0x0000FF);
    EXPECT_TRUE(m.Marcada(0));
    m.InvierteMarcas();
    EXPECT_FALSE(m.Marcada(0));
    EXPECT_TRUE(m.Marcada(1));
    m.CambiaTexto(1, 0, "nuevo");
    EXPECT_EQ(m.Texto(1, 0), "nuevo");
    m.Ordena(0, Qt::AscendingOrder);
    EXPECT_EQ(m.Texto(0, 0), "nuevo");  // sorting reads the edited text
    EXPECT_TRUE(m.Marcada(0));          // marks and colours follow their rows
    EXPECT_EQ(m.Color(0), -1);
    EXPECT_EQ(m.Texto(1, 0), "x");
    EXPECT_FALSE(m.Marcada(1));
    EXPECT_EQ(m.Texto(2, 0), "z");
    EXPECT_TRUE(m.Marcada(2));
    EXPECT_EQ(m.Color(2), 0x0000FF);
}

// A read of many rows: a column of unique codes, one of a few long repeated
// values and one of some hundreds of values; rows stored after the read ends.
TEST(ModeloFilas, RepeatedValuesAreKeptOnceAndEveryTextReadsBack) {
    const int n = 30000;
    auto fila = [](int i) {
        return QStringList{QString("C%1").arg(i, 6, 10, QChar('0')), QString("FAMILIA DE ARTICULOS NUMERO %1").arg(i % 7),
                           QString("Tornillo %1 mm ñ").arg(i % 500)};
    };
    ModeloFilas m;
    m.Reinicia({"CODIGO", "FAMILIA", "DESCRIPCION"});
    qint64 bytesTexto = 0;
    for (int i = 0; i < n; ++i) {
        const QStringList f = fila(i);
        for (const QString& c : f) bytesTexto += c.toUtf8().size();
        m.AgregaFila(f, i % 3 == 0 ? 0x00C000 : -1, i % 5 == 0);
    }
    m.PublicaFilas();
    m.TerminaLectura();
    m.AgregaFila(fila(3));  // a value seen before, stored after the read
    m.AgregaFila({"C999999", "FAMILIA NUEVA", ""});
    m.PublicaFilas();
    ASSERT_EQ(m.Filas(), n + 2);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ((QStringList{m.Texto(i, 0), m.Texto(i, 1), m.Texto(i, 2)}), fila(i)) << i;
        ASSERT_EQ(m.Color(i), i % 3 == 0 ? 0x00C000 : -1) << i;
        ASSERT_EQ(m.Marcada(i), i % 5 == 0) << i;
    }
    EXPECT_EQ((QStringList{m.Texto(n, 0), m.Texto(n, 1), m.Texto(n, 2)}), fila(3));
    EXPECT_EQ((QStringList{m.Texto(n + 1, 0), m.Texto(n + 1, 1), m.Texto(n + 1, 2)}),
              (QStringList{"C999999", "FAMILIA NUEVA", ""}));
    // The repeated texts are not stored once per row.
    EXPECT_LT(m.BytesAlmacenados(), bytesTexto / 2) << m.BytesAlmacenados() << " of " << bytesTexto;

    EXPECT_EQ(m.Busqueda(0, "c012345"), 12346);
    EXPECT_EQ(m.Busqueda(1, "familia de articulos numero 6"), 7);
    EXPECT_EQ(m.Busqueda(2, "TORNILLO 499"), 500);
    EXPECT_EQ(m.Busqueda(1, "familia n"), n + 2);
    // Equal families keep their stored order.
    m.Ordena(1, Qt::DescendingOrder);
    EXPECT_EQ(m.Texto(0, 1), "FAMILIA NUEVA");
    EXPECT_EQ(m.Texto(1, 0), "C000006");
    EXPECT_EQ(m.Texto(2, 0), "C000013");
    EXPECT_EQ(m.Texto(n + 1, 0), "C029995");  // the last row of family 0
    EXPECT_FALSE(m.Marcada(1));  // marks follow their rows: 6 and 13 unmarked, 20 marked
    EXPECT_EQ(m.Texto(3, 0), "C000020");
    EXPECT_TRUE(m.Marcada(3));
    m.Ordena(0, Qt::AscendingOrder);
    EXPECT_EQ(m.Texto(0, 0), "C000000");
    EXPECT_TRUE(m.Marcada(0));
    EXPECT_EQ(m.Texto(4, 0), "C000003");
    EXPECT_EQ(m.Texto(3, 0), "C000003");  // the copy stored after the read sorts after it
    EXPECT_EQ(m.Color(3), 0x00C000);
    EXPECT_EQ(m.Color(4), -1);
}

TEST(ModeloFilas, SortIgnoresCaseAndKeepsTheOrderOfEqualTexts) {
    auto orden = [](const ModeloFilas& m) {
        QStringList r;
        for (int f = 0; f < m.Filas(); ++f) r << m.Texto(f, 1);
        return r;
    };
    ModeloFilas m;
    Llena(m, {{"b", "1"}, {"A", "2"}, {"a", "3"}, {"Ñ", "4"}, {"c", "5"}});
    m.Ordena(0, Qt::AscendingOrder);
    EXPECT_EQ(orden(m), (QStringList{"2", "3", "1", "5", "4"}));
    m.Ordena(0, Qt::DescendingOrder);
    EXPECT_EQ(orden(m), (QStringList{"4", "5", "1", "2", "3"}));
    m.Ordena(0, Qt::DescendingOrder);  // already in that order
    EXPECT_EQ(orden(m), (QStringList{"4", "5", "1", "2", "3"}));
    // Lists stored in order, or nearly: equal texts stored later still go after.
    const struct {
        QList<QStringList> filas;
        QStringList esperado;
    } casos[] = {{{{"a", "1"}, {"A", "2"}, {"b", "3"}}, {"1", "2", "3"}},
                 {{{"a", "1"}, {"b", "2"}, {"A", "3"}}, {"1", "3", "2"}},
                 {{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"b", "4"}}, {"1", "2", "4", "3"}}};
    for (const auto& c : casos) {
        ModeloFilas n;
        Llena(n, c.filas);
        n.Ordena(0, Qt::AscendingOrder);
        EXPECT_EQ(orden(n), c.esperado);
    }
    // Equal texts that another sort put out of their stored order go back to it.
    ModeloFilas n;
    Llena(n, {{"b", "2"}, {"a", "1"}, {"b", "1"}});
    n.Ordena(1, Qt::AscendingOrder);  // a 1, b 1, b 2
    n.Ordena(0, Qt::AscendingOrder);
    EXPECT_EQ(orden(n), (QStringList{"1", "2", "1"}));
}

TEST(ModeloFilas, SearchAsYouTypeFindsWhatAPlainScanFinds) {
    ModeloFilas m;
    QList<QStringList> filas;
    const char* nombres[] = {"abedul", "Abeto", "acacia", "ÁLAMO", "abeto negro", "zorzal", "", "ab"};
    for (int i = 0; i < 400; ++i) filas << QStringList{QString::number(i % 37), nombres[i % 8]};
    Llena(m, filas);
    // Typing, erasing and retyping in both columns, before and after sorting and editing.
    const QStringList tecleos = {"a", "ab", "abe", "abet", "abeto", "abeto ", "abeto n", "abeto nx", "abeto n", "abet",
                                 "z", "zo", "", "á", "ál", "ÁLAMO", "x", "xy", " ab ", "ABEDUL"};
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        m.Busqueda(1, "a");  // a search before each change, extended right after it
        if (vuelta == 1) m.Ordena(1, Qt::DescendingOrder);
        if (vuelta == 2) m.CambiaTexto(0, 1, "abeto nuevo");
        for (int columna : {1, 0})
            for (const QString& t : tecleos)
                ASSERT_EQ(m.Busqueda(columna, t), BusquedaSimple(m, columna, t)) << vuelta << " " << columna << " "
                                                                                 << t.toStdString();
    }
    // A change of order, text or rows starts the next search from the top.
    ModeloFilas dos;
    Llena(dos, {{"x", "zorro"}, {"ab", "abeto"}});
    EXPECT_EQ(dos.Busqueda(0, "a"), 2);
    dos.Ordena(0, Qt::AscendingOrder);
    EXPECT_EQ(dos.Busqueda(0, "ab"), 1);
    EXPECT_EQ(dos.Busqueda(1, "ab"), 1);
    EXPECT_EQ(dos.Busqueda(1, "abedul"), 0);
    dos.CambiaTexto(1, 1, "abedul");
    EXPECT_EQ(dos.Busqueda(1, "abedul"), 2);

    // Rows published after a search that found nothing are searched too.
    EXPECT_EQ(m.Busqueda(1, "roble"), 0);
    m.AgregaFila({"99", "roble"});
    m.PublicaFilas();
    EXPECT_EQ(m.Busqueda(1, "roble"), m.Filas());
}

// Rows stored near each other keep only what their cells do not share with
// their anchor (the first row stored in the same kibibyte of a chunk): cells longer, shorter and as long as that
// one, empty ones, UTF-8 letters cut where the shared bytes end, and values
// stored after the read; every text reads back, sorts and is found as stored.
TEST(ModeloFilas, CellsThatShareTheirStartReadSortAndSearchAsStored) {
    const QStringList inicios = {"2024-01-", "ñandú", "ñandé", "AB", "", "ab ", "Código "};
    auto fila = [&](int i) {
        const QString inicio = inicios[i % inicios.size()];
        // Unique values (no dictionary) of 1 to 5 digits: as long as the anchor's cell or not.
        return QStringList{inicio + QString::number(i * 37 % 100000), QString::number(i * 7919 % 100003),
                           i % 11 == 0 ? QString() : QString("Ñ%1").arg(i % 3)};
    };
    const int n = 6000;  // several chunks
    ModeloFilas m;
    m.Reinicia({"A", "B", "C"});
    QList<QStringList> esperadas;
    for (int i = 0; i < n; ++i) {
        esperadas << fila(i);
        m.AgregaFila(esperadas.back());
    }
    m.PublicaFilas();
    m.TerminaLectura();
    esperadas << QStringList{"2024-01-9", "ñandx", ""};
    m.AgregaFila(esperadas.back());
    m.PublicaFilas();
    ASSERT_EQ(m.Filas(), n + 1);
    auto filaDe = [&](int f) { return QStringList{m.Texto(f, 0), m.Texto(f, 1), m.Texto(f, 2)}; };
    for (int f = 0; f < m.Filas(); ++f) ASSERT_EQ(filaDe(f), esperadas[f]) << f;

    const QStringList claves = {"2024-01-99", "ñandé", "ÑANDÚ1", "ab", "ab 9", "código 5", "x", "", "ñandx", "3"};
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (const QString& k : claves)
            for (int columna : {0, 1, 2})
                ASSERT_EQ(m.Busqueda(columna, k), BusquedaSimple(m, columna, k)) << vuelta << " " << k.toStdString();
        m.Ordena(0, Qt::AscendingOrder);
        QList<QStringList> ordenadas;
        for (int f = 0; f < m.Filas(); ++f) {
            ordenadas << filaDe(f);
            if (f > 0) {
                ASSERT_LE(m.Texto(f - 1, 0).compare(m.Texto(f, 0), Qt::CaseInsensitive), 0) << f;
            }
        }
        auto porTexto = [](const QStringList& a, const QStringList& b) { return a.join('|') < b.join('|'); };
        QList<QStringList> a = ordenadas, b = esperadas;
        std::sort(a.begin(), a.end(), porTexto);
        std::sort(b.begin(), b.end(), porTexto);
        ASSERT_EQ(a, b);  // the same rows, whole
    }
}

// Rows past the first 16 MiB of the store (their places no longer fit in
// three bytes) read, sort and keep their marks like the first ones.
TEST(ModeloFilas, AStoreLargerThan16MiBKeepsEveryRow) {
    ModeloFilas m;
    m.Reinicia({"A", "B"});
    const int n = 2200;  // one 9,000-byte value per row: a chunk each
    auto texto = [](int i) { return QString(9000, QChar(u'a' + i % 26)) + QString::number(i); };
    for (int i = 0; i < n; ++i) m.AgregaFila({texto(i), QString::number(i)}, -1, i % 2 == 0);
    m.PublicaFilas();
    ASSERT_EQ(m.Filas(), n);
    EXPECT_GT(m.BytesAlmacenados(), 16 << 20);
    for (int f = 0; f < n; ++f) ASSERT_EQ(m.Texto(f, 0), texto(f)) << f;
    m.Ordena(1, Qt::DescendingOrder);  // "999" first, "0" last
    EXPECT_EQ(m.Texto(0, 1), "999");
    EXPECT_EQ(m.Texto(0, 0), texto(999));
    EXPECT_FALSE(m.Marcada(0));
    EXPECT_EQ(m.Texto(n - 1, 1), "0");
    EXPECT_TRUE(m.Marcada(n - 1));
    EXPECT_EQ(m.Busqueda(1, "2199"), BusquedaSimple(m, 1, "2199"));
}

}  // namespace
}  // namespace lookup
