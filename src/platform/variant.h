#pragma once
// A value as the database layer and the windows pass it around: Empty (never
// assigned) and Null (a database NULL) are distinct; otherwise a text, an
// integer, a double, a currency amount (fixed point, four decimals), a
// boolean or a date.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace plat {

class Variant {
public:
    enum class Type { Empty, Null, Text, Integer, Double, Currency, Boolean, Date };

    Variant() = default;
    Variant(const QString& text);
    Variant(const char* text);
    Variant(int value);
    Variant(long value);
    Variant(long long value);
    Variant(double value);
    Variant(bool value);
    Variant(const QDateTime& value);
    Variant(const QDate& value);

    static Variant null();
    // Currency from its scaled form: 12.3456 is 123456.
    static Variant currencyScaled(qint64 tenThousandths);
    static Variant currency(double amount);

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumeric() const;  // integer, double, currency, boolean, or text holding a number

    // Conversions. Null raises 94 (invalid use of Null) except where noted;
    // a text that is not a number raises 13 (type mismatch).
    QString toString() const;            // Empty gives ""
    double toDouble() const;             // Empty gives 0
    qint64 toInteger() const;            // rounds half to even, as the runtime does
    bool toBool() const;                 // Empty gives false; texts "True"/"False" or numbers
    QDateTime toDate() const;            // texts dd/mm/yyyy [hh:mm[:ss]] or ISO
    qint64 currencyTenThousandths() const;

    // The text of the value with Null and Empty as "" (never raises).
    QString text() const;

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // Bridging to Qt (for widgets and bound parameters). A null QVariant is Null.
    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant& value);

private:
    Type type_ = Type::Empty;
    QString text_;
    qint64 int_ = 0;      // Integer, Boolean (0/1), Currency (scaled by 10000)
    double double_ = 0;
    QDateTime date_;
};

// The numeric value of a text's leading number, as the runtime's Val: leading
// blanks skipped, then an optional sign, digits, one decimal point and an
// exponent; "&H" and "&O" prefixes read hexadecimal and octal. Stops at the
// first character that does not fit; no number gives 0.
double Val(const QString& text);

// True when the whole text (trimmed) reads as a number.
bool IsNumeric(const QString& text);

// Parses a date as the system writes them: dd/mm/yyyy, dd/mm/yy, yyyy-mm-dd,
// with an optional time hh:mm[:ss]. Invalid gives an invalid QDateTime.
QDateTime ParseDate(const QString& text);

}  // namespace plat
