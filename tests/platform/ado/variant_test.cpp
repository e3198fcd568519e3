#include "platform/core/runtime_error.h"
#include "platform/ado/variant.h"

#include "support/scoped_env.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <vector>

using plat::Variant;
using testsupport::raisedNumber;

TEST(Variant, EmptyAndNullAreDistinct) {
    const Variant empty;
    const Variant null = Variant::null();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isEmpty());
    EXPECT_NE(empty, null);
    EXPECT_EQ(empty, Variant());
    EXPECT_EQ(null, Variant::null());
    // Both read as "" through text(); only Empty converts quietly.
    EXPECT_EQ(empty.text(), QString());
    EXPECT_EQ(null.text(), QString());
    EXPECT_EQ(empty.toString(), QString());
    EXPECT_EQ(empty.toDouble(), 0.0);
    EXPECT_FALSE(empty.toBool());
}

TEST(Variant, NullRaisesInvalidUseOfNull) {
    const Variant null = Variant::null();
    EXPECT_EQ(raisedNumber([&] { (void)null.toString(); }), plat::err::InvalidUseOfNull);
    EXPECT_EQ(raisedNumber([&] { (void)null.toDouble(); }), plat::err::InvalidUseOfNull);
    EXPECT_EQ(raisedNumber([&] { (void)null.toInteger(); }), plat::err::InvalidUseOfNull);
    EXPECT_EQ(raisedNumber([&] { (void)null.toBool(); }), plat::err::InvalidUseOfNull);
    EXPECT_EQ(raisedNumber([&] { (void)null.toDate(); }), plat::err::InvalidUseOfNull);
}

TEST(Variant, TextThatIsNoNumberRaisesTypeMismatch) {
    for (const char* text : {"abc", "12abc", "", "inf", "nan", "1e999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(raisedNumber([&] { (void)Variant(text).toDouble(); }), plat::err::TypeMismatch);
    }
    EXPECT_EQ(raisedNumber([] { (void)Variant("31/02/2024").toDate(); }), plat::err::TypeMismatch);
}

TEST(Variant, ToStringOfEachType) {
    struct Case {
        Variant value;
        QString text;
    };
    const Case cases[] = {
        {Variant("abc"), "abc"},
        {Variant(42), "42"},
        {Variant(-7LL), "-7"},
        {Variant(3.0), "3"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(-2.5), "-2.5"},
        {Variant::currencyScaled(123456), "12.3456"},
        {Variant::currencyScaled(-5), "-0.0005"},
        {Variant::currency(10.5), "10.5"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(QDate(2024, 3, 5)), "05/03/2024"},
        {Variant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "05/03/2024 14:07:09"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.toString(), c.text) << c.text.toStdString();
}

TEST(Variant, NumericConversions) {
    EXPECT_DOUBLE_EQ(Variant(" 12.5 ").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Variant("1,5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_DOUBLE_EQ(Variant::currencyScaled(25000).toDouble(), 2.5);
    EXPECT_EQ(Variant("True").toBool(), true);
    EXPECT_EQ(Variant("0").toBool(), false);
    EXPECT_EQ(Variant(0.0).toBool(), false);
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant::currency(1.23456).currencyTenThousandths(), 12346);
    // An amount the currency range cannot hold is an overflow, not a wrapped value.
    for (const double amount : {1e20, -1e20, std::nan("")})
        EXPECT_EQ(raisedNumber([amount] { (void)Variant::currency(amount); }), plat::err::Overflow) << amount;
    EXPECT_EQ(raisedNumber([] { (void)Variant(1e300).currencyTenThousandths(); }), plat::err::Overflow);
    EXPECT_EQ(Variant("2.5").currencyTenThousandths(), 25000);
}

TEST(Variant, ToIntegerRoundsHalfToEven) {
    const std::pair<double, qint64> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.6, 3}, {-0.4, 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(Variant(value).toInteger(), expected) << value;
    EXPECT_EQ(Variant("4.5").toInteger(), 4);
    EXPECT_EQ(raisedNumber([] { (void)Variant(1e300).toInteger(); }), plat::err::Overflow);
}

TEST(Variant, DatesAsDayNumbers) {
    EXPECT_DOUBLE_EQ(Variant(QDate(1900, 1, 1)).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(Variant(QDateTime(QDate(2024, 7, 1), QTime(18, 0))).toDouble(), 45474.75);
    EXPECT_EQ(Variant(45474.75).toDate(), QDateTime(QDate(2024, 7, 1), QTime(18, 0)));
    EXPECT_EQ(Variant("01/07/2024").toDate(), QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    EXPECT_EQ(Variant().toDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// Day numbers do not depend on the time zone: a summer date in a zone with
// daylight saving time is still a whole day.
TEST(Variant, DayNumbersIgnoreDaylightSaving) {
    double summer = 0;
    QDateTime back;
    {
        ScopedEnv tz("TZ", "Europe/Madrid");
        tzset();
        summer = Variant(QDate(2024, 7, 1)).toDouble();
        back = Variant(45474.5).toDate();
    }
    tzset();
    EXPECT_DOUBLE_EQ(summer, 45474.0);
    EXPECT_EQ(back, QDateTime(QDate(2024, 7, 1), QTime(12, 0)));
}

TEST(Variant, EqualityComparesTypeAndValue) {
    EXPECT_EQ(Variant("a"), Variant(QStringLiteral("a")));
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant(2.5), Variant(2.5));
    EXPECT_NE(Variant(QString()), Variant());
}

TEST(Variant, QtBridge) {
    EXPECT_TRUE(Variant::fromQVariant(QVariant()).isNull());
    EXPECT_FALSE(Variant::null().toQVariant().isValid());
    EXPECT_EQ(Variant::fromQVariant(QVariant(7)), Variant(7LL));
    EXPECT_EQ(Variant::fromQVariant(QVariant(2.5)), Variant(2.5));
    EXPECT_EQ(Variant::fromQVariant(QVariant(QStringLiteral("x"))), Variant("x"));
    EXPECT_EQ(Variant::fromQVariant(QVariant(true)), Variant(true));
    EXPECT_EQ(Variant::fromQVariant(Variant::currencyScaled(15000).toQVariant()).toDouble(), 1.5);
}

// Copies, moves and assignments between every kind of value keep the value
// and its type; a moved-from value is Empty, never a dangling text or date.
TEST(Variant, CopyMoveAndAssignKeepEachKind) {
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
    const std::vector<Variant> kinds = {Variant(),
                                        Variant::null(),
                                        Variant(QStringLiteral("Caja número 1, a text longer than any small buffer")),
                                        Variant(42),
                                        Variant(2.5),
                                        Variant::currencyScaled(123456),
                                        Variant(true),
                                        Variant(when)};
    for (const Variant& from : kinds) {
        for (const Variant& to : kinds) {
            SCOPED_TRACE((from.text() + QStringLiteral(" over ") + to.text()).toStdString());
            Variant copy(from);
            EXPECT_EQ(copy, from);
            Variant assigned(to);
            assigned = from;
            EXPECT_EQ(assigned, from);
            EXPECT_EQ(assigned.type(), from.type());
            Variant source(from);
            Variant target(to);
            target = std::move(source);
            EXPECT_EQ(target, from);
            EXPECT_TRUE(source.isEmpty());  // NOLINT(bugprone-use-after-move)
            Variant moved(std::move(target));
            EXPECT_EQ(moved, from);
            Variant& self = moved;
            moved = self;
            EXPECT_EQ(moved, from);
        }
    }
    // A copied text is shared, not cut: changing the original's source leaves it.
    QString text = QStringLiteral("abc");
    const Variant v(text);
    text[0] = QLatin1Char('x');
    EXPECT_EQ(v.toString(), QStringLiteral("abc"));
}

TEST(Val, ReadsTheLeadingNumber) {
    const std::pair<const char*, double> cases[] = {
        {"12abc", 12},      {" -3.5e2x", -350}, {"&H1F", 31},   {"&h1f", 31},   {"&O17", 15},
        {"", 0},            {"abc", 0},         {"1 2", 12},    {"- 3", -3},    {".5", 0.5},
        {"+7", 7},          {"1.2.3", 1.2},     {"1e", 1},      {"2E+3", 2000}, {"1d2", 100},
        {"1,000", 1},       {"\t 42", 42},      {"-", 0},       {"&H", 0},      {"&HZZ", 0},
        {"1e\u0661", 1},  // a digit of another script does not make an exponent
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(plat::Val(text), expected) << text;
}

TEST(Val, LongHexadecimalDoesNotOverflow) {
    const double v = plat::Val(QStringLiteral("&H") + QString(40, QLatin1Char('F')));
    EXPECT_TRUE(std::isfinite(v));
}

TEST(IsNumeric, WholeTextMustBeANumber) {
    const std::pair<const char*, bool> cases[] = {
        {"12", true},   {" 12 ", true}, {"-1.5", true}, {"1e5", true}, {".5", true},
        {"12a", false}, {"", false},    {"  ", false},  {"-", false},  {"1 2", false},
        {"\t5\r\n", true}, {"5.", true}, {"+.5e-3", true}, {".", false}, {"1e", false}, {"1e+", false},
        {"5.5.5", false}, {"--5", false}, {"1E5 x", false},
        // Val skips no form feed or vertical tab and reads no digit of another script.
        {"\f5", false}, {"\v5", false}, {"5\f", false}, {"\u0661", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(plat::IsNumeric(text), expected) << text;
}

// A text IsNumeric accepts reads as the same number through Val.
TEST(IsNumeric, AgreesWithVal) {
    for (const char* text : {" 12 ", "\t5\r\n", "-1.5", "1e5", ".5", "+7", "\n\n3"})
        EXPECT_EQ(plat::Val(QString::fromUtf8(text)), QString::fromUtf8(text).trimmed().toDouble()) << text;
    for (const char* text : {"\f5", "\v5", "\u0661"})
        EXPECT_FALSE(plat::IsNumeric(QString::fromUtf8(text)) && plat::Val(QString::fromUtf8(text)) == 0) << text;
}

TEST(ParseDate, SystemFormats) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"05/03/2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5-3-2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"05/03/24", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"05/03/99", QDateTime(QDate(1999, 3, 5), QTime(0, 0))},
        {"05/03/2024 10:20", QDateTime(QDate(2024, 3, 5), QTime(10, 20))},
        {"2024-03-05 10:20:30", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
        {"2024-03-05T10:20:30.123", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
        {"31/02/2024", QDateTime()},
        {"05/03/2024 25:00", QDateTime()},
        {"hoy", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::ParseDate(c.text), c.expected) << c.text;
}
