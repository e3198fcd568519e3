// Values as cells: the text a cell is written as must be the one its
// Variant gives, byte for byte, however it was found.

#include "platform/ado/row_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using plat::CellView;
using plat::Variant;

std::string written(const CellView& cell) {
    std::string out = "<";  // appends, never replaces
    plat::AppendCellText(out, cell);
    return out;
}

std::string expected(const Variant& v) {
    return "<" + v.text().toStdString();
}

void expectSameText(const Variant& v) {
    QByteArray scratch;
    const CellView cell = plat::CellOf(v, scratch);
    EXPECT_EQ(cell.type, v.type());
    EXPECT_EQ(written(cell), expected(v)) << v.text().toStdString();
    const Variant back = cell.toVariant();  // a NaN is not equal to itself: compared as text
    EXPECT_EQ(back.type(), v.type());
    EXPECT_EQ(back.text(), v.text());
}

double fromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(RowCells, EveryKindOfValueIsWrittenAsItsVariantText) {
    const QVector<Variant> values = {
        Variant(), Variant::null(), Variant(QString()), Variant(QStringLiteral("Caja ñandú \t")),
        Variant(QString::fromUtf8("a\0b", 3)), Variant(0), Variant(-1),
        Variant(static_cast<long long>(INT64_MIN)), Variant(static_cast<long long>(INT64_MAX)),
        Variant::currencyScaled(0), Variant::currencyScaled(123456), Variant::currencyScaled(-5),
        Variant::currencyScaled(-1230000), Variant::currencyScaled(INT64_MIN), Variant::currencyScaled(INT64_MAX),
        Variant(true), Variant(false), Variant(QDateTime(QDate(2026, 12, 9), QTime(4, 22, 5))),
        Variant(QDateTime(QDate(2026, 12, 9), QTime(0, 0)))};
    for (const Variant& v : values) expectSameText(v);
}

// Doubles take a short way when their shortest form has at most 15
// significant digits and lies between 1 and 1e15; the rest, and every
// boundary of that way, must come out as the general rule writes them.
TEST(RowCells, DoublesAreWrittenAsTheGeneralRuleWritesThem) {
    const double cases[] = {0.0, -0.0, 0.1, 0.5, -0.25, 1.0 / 3, 2.0 / 3, 0.0001, 0.001, 1e-5, 1.5e-7, 1.0, 1.5,
                            -1.5, 12345.67, -99999.99, 0.30000000000000004, 1.0000000000000002, 9.999999999999998,
                            123456789012345.5, 123456789012344.5, 99999999999999.99, 999999999999999.9, 1e15,
                            1e15 + 0.5, 1e16, 1e20, 1.2345e21, -1e300, 5e-324, 1e100 / 3, 4503599627370495.5,
                            9007199254740993.0, std::nan(""), INFINITY, -INFINITY};
    for (const double d : cases) expectSameText(Variant(d));

    // Amounts with two decimals, as decimal columns hold them, others with
    // up to eight, and any bit pattern at all.
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        expectSameText(Variant(static_cast<double>(random() % 10000000000000ULL) / 100));
        expectSameText(Variant(static_cast<double>(static_cast<std::int64_t>(random() % 2000000)) / 1000 - 1000));
        static constexpr double kTens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        expectSameText(Variant(static_cast<double>(random() % 1000000000000000ULL) / kTens[random() % 9]));
        expectSameText(Variant(fromBits(random())));
        if (HasFailure()) return;
    }
}

// A text's bytes go out as they are when they are ASCII; bytes that are not
// UTF-8 come out as the Variant made of them gives them back.
TEST(RowCells, TextsThatAreNotAsciiGoThroughTheirVariant) {
    const QByteArray samples[] = {QByteArray("plain"), QByteArray("\xc3\xb1" "and\xc3\xba"), QByteArray("bad \xff\xfe end"),
                                  QByteArray("cut \xc3"), QByteArray("\xf0\x9f\x98\x80")};
    for (const QByteArray& bytes : samples) {
        CellView cell;
        cell.type = Variant::Type::Text;
        cell.text = QByteArrayView(bytes);
        EXPECT_EQ(written(cell), expected(Variant(QString::fromUtf8(bytes))));
    }
}

}  // namespace
