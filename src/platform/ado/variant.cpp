#include "platform/ado/variant.h"

#include "platform/core/runtime_error.h"

#include <QRegularExpression>
#include <cmath>

namespace plat {

Variant::Variant(const QString& text) : type_(Type::Text) { new (&u_.text_) QString(text); }
Variant::Variant(QString&& text) noexcept : type_(Type::Text) { new (&u_.text_) QString(std::move(text)); }
Variant::Variant(const char* text) : type_(Type::Text) { new (&u_.text_) QString(QString::fromUtf8(text)); }
Variant::Variant(int value) : type_(Type::Integer) { u_.int_ = value; }
Variant::Variant(long value) : type_(Type::Integer) { u_.int_ = value; }
Variant::Variant(long long value) : type_(Type::Integer) { u_.int_ = value; }
Variant::Variant(double value) : type_(Type::Double) { u_.double_ = value; }
Variant::Variant(bool value) : type_(Type::Boolean) { u_.int_ = value ? 1 : 0; }
Variant::Variant(const QDateTime& value) : type_(Type::Date) { new (&u_.date_) QDateTime(value); }
Variant::Variant(const QDate& value) : type_(Type::Date) { new (&u_.date_) QDateTime(value.startOfDay()); }

void Variant::destroy() noexcept {
    if (type_ == Type::Text) std::launder(reinterpret_cast<QString*>(&u_.text_))->~QString();
    else if (type_ == Type::Date) std::launder(reinterpret_cast<QDateTime*>(&u_.date_))->~QDateTime();
    type_ = Type::Empty;
    u_.int_ = 0;
}

void Variant::copyFrom(const Variant& other) {
    if (other.type_ == Type::Text) new (&u_.text_) QString(other.text_());
    else if (other.type_ == Type::Date) new (&u_.date_) QDateTime(other.date_());
    else u_ = other.u_;
    type_ = other.type_;
}

void Variant::moveFrom(Variant& other) noexcept {
    auto* text = std::launder(reinterpret_cast<QString*>(&other.u_.text_));
    auto* date = std::launder(reinterpret_cast<QDateTime*>(&other.u_.date_));
    if (other.type_ == Type::Text) new (&u_.text_) QString(std::move(*text));
    else if (other.type_ == Type::Date) new (&u_.date_) QDateTime(std::move(*date));
    else u_ = other.u_;
    type_ = other.type_;
    other.destroy();
}

Variant::Variant(const Variant& other) : type_(Type::Empty) { copyFrom(other); }
Variant::Variant(Variant&& other) noexcept : type_(Type::Empty) { moveFrom(other); }

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        Variant copy(other);  // the copy may throw; this one stays whole
        destroy();
        moveFrom(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        destroy();
        moveFrom(other);
    }
    return *this;
}

Variant Variant::null() {
    Variant v;
    v.type_ = Type::Null;
    return v;
}

Variant Variant::currencyScaled(qint64 tenThousandths) {
    Variant v;
    v.type_ = Type::Currency;
    v.u_.int_ = tenThousandths;
    return v;
}

Variant Variant::currency(double amount) {
    // The currency range is about 9.2e14; beyond it the scaled form cannot hold the amount.
    if (!std::isfinite(amount) || std::fabs(amount) > 922337203685477.0) raise(err::Overflow);
    return currencyScaled(static_cast<qint64>(std::llround(amount * 10000.0)));
}

bool Variant::isNumeric() const {
    switch (type_) {
    case Type::Integer:
    case Type::Double:
    case Type::Currency:
    case Type::Boolean:
    case Type::Empty: return true;
    case Type::Text: return IsNumeric(text_());
    default: return false;
    }
}

static QString numberText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

static QString currencyText(qint64 scaled) {
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    QString s = QString::number(magnitude / 10000);
    quint64 frac = magnitude % 10000;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

QString Variant::toString() const {
    switch (type_) {
    case Type::Empty: return QString();
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Text: return text_();
    case Type::Integer: return QString::number(u_.int_);
    case Type::Double: return numberText(u_.double_);
    case Type::Currency: return currencyText(u_.int_);
    case Type::Boolean: return u_.int_ ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date:
        if (date_().time() == QTime(0, 0)) return date_().toString(QStringLiteral("dd/MM/yyyy"));
        return date_().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return QString();
}

QString Variant::text() const {
    if (type_ == Type::Null) return QString();
    return toString();
}

double Variant::toDouble() const {
    switch (type_) {
    case Type::Empty: return 0;
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Text: {
        const QString t = text_().trimmed();
        bool ok = false;
        double d = t.toDouble(&ok);
        if (!ok) {
            QString alt = t;
            alt.replace(QLatin1Char(','), QLatin1Char('.'));
            d = alt.toDouble(&ok);
        }
        if (ok && !std::isfinite(d)) ok = false;  // "inf", "nan" and overflows are no numbers
        if (!ok) {
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
            raise(err::TypeMismatch);
        }
        return d;
    }
    case Type::Integer: return static_cast<double>(u_.int_);
    case Type::Double: return u_.double_;
    case Type::Currency: return static_cast<double>(u_.int_) / 10000.0;
    case Type::Boolean: return u_.int_ ? -1 : 0;
    case Type::Date: {
        // Days since 30/12/1899, as the runtime counts dates: counted on the
        // calendar, so time zones and daylight saving do not enter. Before
        // the epoch the time of day still adds to the (negative) day number
        // in magnitude: -1.25 is 29/12/1899 06:00.
        const qint64 days = QDate(1899, 12, 30).daysTo(date_().date());
        const double fraction = date_().time().msecsSinceStartOfDay() / 86400000.0;
        return days < 0 ? days - fraction : days + fraction;
    }
    }
    return 0;
}

qint64 Variant::toInteger() const {
    if (type_ == Type::Integer) return u_.int_;
    if (type_ == Type::Boolean) return u_.int_ ? -1 : 0;
    const double d = toDouble();
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) raise(err::Overflow);
    return static_cast<qint64>(std::nearbyint(d));  // banker's rounding in the default mode
}

bool Variant::toBool() const {
    switch (type_) {
    case Type::Empty: return false;
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Boolean:
    case Type::Integer:
    case Type::Currency: return u_.int_ != 0;
    case Type::Double: return u_.double_ != 0;
    case Type::Text: return toDouble() != 0;
    case Type::Date: return toDouble() != 0;
    }
    return false;
}

QDateTime Variant::toDate() const {
    switch (type_) {
    case Type::Date: return date_();
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Text: {
        QDateTime d = ParseDate(text_());
        if (!d.isValid()) raise(err::TypeMismatch);
        return d;
    }
    case Type::Empty: return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    default: {
        const double days = toDouble();
        if (!std::isfinite(days) || std::fabs(days) > 3e6) raise(err::Overflow);
        const double whole = std::trunc(days);
        qint64 msecs = std::llround(std::fabs(days - whole) * 86400000.0);
        qint64 day = static_cast<qint64>(whole);
        if (msecs >= 86400000) {  // rounding reached the next day
            msecs -= 86400000;
            day += days < 0 ? -1 : 1;
        }
        return QDateTime(QDate(1899, 12, 30).addDays(day), QTime::fromMSecsSinceStartOfDay(int(msecs)));
    }
    }
}

qint64 Variant::currencyTenThousandths() const {
    if (type_ == Type::Currency) return u_.int_;
    return currency(toDouble()).u_.int_;
}

bool Variant::operator==(const Variant& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
    case Type::Empty:
    case Type::Null: return true;
    case Type::Text: return text_() == other.text_();
    case Type::Double: return u_.double_ == other.u_.double_;
    case Type::Date: return date_() == other.date_();
    default: return u_.int_ == other.u_.int_;
    }
}

QVariant Variant::toQVariant() const {
    switch (type_) {
    case Type::Empty: return QVariant(QString());
    case Type::Null: return QVariant();
    case Type::Text: return QVariant(text_());
    case Type::Integer: return QVariant(u_.int_);
    case Type::Double: return QVariant(u_.double_);
    case Type::Currency: return QVariant(static_cast<double>(u_.int_) / 10000.0);
    case Type::Boolean: return QVariant(u_.int_ != 0);
    case Type::Date: return QVariant(date_());
    }
    return QVariant();
}

Variant Variant::fromQVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Variant::null();
    switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return Variant(static_cast<long long>(value.toLongLong()));
    case QMetaType::ULongLong: return Variant(static_cast<double>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    case QMetaType::QDateTime: return Variant(value.toDateTime());
    case QMetaType::QDate: return Variant(value.toDate());
    default: return Variant(value.toString());
    }
}

double Val(const QString& text) {
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                         text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == QLatin1Char('&')) {
        const QChar kind = text[i + 1].toUpper();
        int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base) {
            i += 2;
            qint64 v = 0;
            while (i < n) {
                const int digit = QString(text[i]).toInt(nullptr, base == 16 ? 16 : 8);
                const bool isDigit = base == 16 ? QStringLiteral("0123456789abcdefABCDEF").contains(text[i])
                                                : (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('7'));
                if (!isDigit) break;
                if (v < (qint64(1) << 58)) v = v * base + digit;  // more digits cannot fit: keep the value
                ++i;
            }
            return static_cast<double>(v);
        }
    }
    // Val ignores blanks inside the number ("1 2" is 12).
    QString num;
    bool seenDigit = false, seenPoint = false, seenExp = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) num += text[i++];
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        if (c.isDigit() && c.unicode() < 128) { num += c; seenDigit = true; continue; }
        if (c == QLatin1Char('.') && !seenPoint && !seenExp) { num += c; seenPoint = true; continue; }
        if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D')) &&
            seenDigit && !seenExp) {
            // An exponent only counts when digits follow.
            int j = i + 1;
            QString exp = QStringLiteral("e");
            if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) exp += text[j++];
            if (j < n && text[j] >= QLatin1Char('0') && text[j] <= QLatin1Char('9')) {
                num += exp;
                seenExp = true;
                i = j - 1;
                continue;
            }
        }
        break;
    }
    if (!seenDigit) return 0;
    bool ok = false;
    const double d = num.toDouble(&ok);
    return ok ? d : 0;
}

// The blanks around the number are the ones Val skips (blank, tab, line
// feed, carriage return), the digits the ones it reads (0-9): a text Val
// reads as 0 is never numeric.
// Blanks, a sign, digits with at most one point (a digit on either side),
// an exponent, blanks; nothing else.
bool IsNumeric(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < n && digit(text[i])) ++i;
        return i - start;
    };
    while (i < n && blank(text[i])) ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) ++i;
    qsizetype digits = skipDigits();
    if (i < n && text[i] == u'.') {
        ++i;
        digits += skipDigits();
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) ++i;
        if (skipDigits() == 0) return false;
    }
    while (i < n && blank(text[i])) ++i;
    return i == n;
}

QDateTime ParseDate(const QString& text) {
    static const QRegularExpression dmy(QStringLiteral(
        R"(^\s*(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{2}|\d{4})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression ymd(QStringLiteral(
        R"(^\s*(\d{4})[/\-.](\d{1,2})[/\-.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*$)"));
    int d = 0, m = 0, y = 0;
    QRegularExpressionMatch mt = ymd.match(text);
    if (mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        mt = dmy.match(text);
        if (!mt.hasMatch()) return QDateTime();
        d = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        y = mt.captured(3).toInt();
        if (mt.captured(3).size() == 2) y += y < 30 ? 2000 : 1900;
    }
    const QDate date(y, m, d);
    if (!date.isValid()) return QDateTime();
    QTime time(0, 0);
    if (!mt.captured(4).isEmpty()) {
        time = QTime(mt.captured(4).toInt(), mt.captured(5).toInt(), mt.captured(6).toInt());
        if (!time.isValid()) return QDateTime();
    }
    return QDateTime(date, time);
}

}  // namespace plat
