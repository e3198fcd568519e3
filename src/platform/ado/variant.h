#pragma once
// A value as the database layer and the windows pass it around: Empty (never
// assigned) and Null (a database NULL) are distinct; otherwise a text, an
// integer, a double, a currency amount (fixed point, four decimals), a
// boolean or a date.
//
// Kept small, as results hold many of them: a type tag beside one payload
// (the text, a 64-bit number, a double or a date), 32 bytes in all.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <new>

namespace plat {

class Variant {
public:
    enum class Type : unsigned char { Empty, Null, Text, Integer, Double, Currency, Boolean, Date };

    Variant() noexcept : type_(Type::Empty) { u_.int_ = 0; }
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { destroy(); }

    Variant(const QString& text);
    Variant(QString&& text) noexcept;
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
    void destroy() noexcept;
    void copyFrom(const Variant& other);
    void moveFrom(Variant& other) noexcept;
    const QString& text_() const { return *std::launder(reinterpret_cast<const QString*>(&u_.text_)); }
    const QDateTime& date_() const { return *std::launder(reinterpret_cast<const QDateTime*>(&u_.date_)); }

    union Payload {
        alignas(QString) unsigned char text_[sizeof(QString)];    // Text
        qint64 int_;                                              // Integer, Boolean (0/1), Currency (x 10000)
        double double_;                                           // Double
        alignas(QDateTime) unsigned char date_[sizeof(QDateTime)];  // Date
    } u_;
    Type type_;
};

static_assert(sizeof(Variant) <= 32, "a Variant stays within 32 bytes");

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
