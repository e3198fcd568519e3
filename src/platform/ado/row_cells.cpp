#include "platform/ado/row_cells.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plat {

Variant CellView::toVariant() const {
    using T = Variant::Type;
    switch (type) {
    case T::Empty: return Variant();
    case T::Null: return Variant::null();
    case T::Text: return Variant(QString::fromUtf8(text));
    case T::Integer: return Variant(static_cast<long long>(integer));
    case T::Double: return Variant(number);
    case T::Currency: return Variant::currencyScaled(integer);
    case T::Boolean: return Variant(integer != 0);
    case T::Date: return value;
    }
    return Variant();
}

CellView CellOf(const Variant& value, QByteArray& scratch) {
    using T = Variant::Type;
    CellView cell;
    cell.type = value.type();
    switch (value.type()) {
    case T::Empty:
    case T::Null: break;
    case T::Text:
        scratch = value.toString().toUtf8();
        cell.text = QByteArrayView(scratch);
        break;
    case T::Integer: cell.integer = value.toInteger(); break;
    case T::Double: cell.number = value.toDouble(); break;
    case T::Currency: cell.integer = value.currencyTenThousandths(); break;
    case T::Boolean: cell.integer = value.toBool() ? 1 : 0; break;
    case T::Date: cell.value = value; break;
    }
    return cell;
}

namespace {

void appendInteger(std::string& out, qint64 v) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

bool isAscii(const char* p, qsizetype n) {
    std::uint64_t seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        seen |= word;
    }
    for (; i < n; ++i) seen |= static_cast<unsigned char>(p[i]);
    return !(seen & 0x8080808080808080ULL);
}

void appendUtf8(std::string& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// The shortest decimal form of d, when it has at most 15 significant
// digits and 1 <= |d| < 1e15 (d not whole): the fewest decimals k for which
// the number m / 10^k, m the nearest integer to d * 10^k, is d again (the
// quotient of two exact doubles is the double nearest the true one, and at
// 15 digits no two such numbers are that close). False when there is none.
bool appendShortDecimals(std::string& out, double d) {
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    const double magnitude = std::fabs(d);
    int whole = 1;  // digits before the point
    while (whole < 15 && magnitude >= kTens[whole]) ++whole;
    for (int k = 1; whole + k <= 15; ++k) {
        const double scaled = std::nearbyint(magnitude * kTens[k]);
        if (scaled / kTens[k] != magnitude) continue;
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<qint64>(scaled));
        const int n = static_cast<int>(r.ptr - digits);  // more than k: the number is at least 1
        if (d < 0) out += '-';
        out.append(digits, static_cast<std::size_t>(n - k));
        out += '.';
        out.append(digits + n - k, static_cast<std::size_t>(k));
        return true;
    }
    return false;
}

// A double as Variant::text() writes it: whole numbers below 1e15 as
// integers, anything else with 15 significant digits ("g"). Between 1 and
// 1e15, a number whose shortest exact form has at most 15 significant
// digits has that form as its 15-digit rounding too, written in decimals
// by either rule; it is written from the shortest form directly. Any other
// goes the general way.
void appendDouble(std::string& out, double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        appendInteger(out, static_cast<qint64>(d));
        return;
    }
    if (std::isfinite(d) && std::fabs(d) >= 1 && std::fabs(d) < 1e15 && appendShortDecimals(out, d)) return;
    appendUtf8(out, Variant(d).text());
}

void appendCurrency(std::string& out, qint64 scaled) {
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    if (negative) out += '-';
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude / 10000);
    out.append(buffer, r.ptr);
    unsigned frac = static_cast<unsigned>(magnitude % 10000);
    if (!frac) return;
    char digits[5] = {'.', char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                      char('0' + frac % 10)};
    int n = 5;
    while (digits[n - 1] == '0') --n;
    out.append(digits, static_cast<std::size_t>(n));
}

}  // namespace

void AppendCellText(std::string& out, const CellView& cell) {
    using T = Variant::Type;
    switch (cell.type) {
    case T::Empty:
    case T::Null: return;
    case T::Text: {
        // ASCII as it is; anything else as the QString made of it gives it
        // back (a byte that is not UTF-8 becomes a replacement character).
        if (!isAscii(cell.text.data(), cell.text.size())) {
            appendUtf8(out, QString::fromUtf8(cell.text));
            return;
        }
        out.append(cell.text.data(), static_cast<std::size_t>(cell.text.size()));
        return;
    }
    case T::Integer: appendInteger(out, cell.integer); return;
    case T::Double: appendDouble(out, cell.number); return;
    case T::Currency: appendCurrency(out, cell.integer); return;
    case T::Boolean: out += cell.integer ? "True" : "False"; return;
    case T::Date: appendUtf8(out, cell.value.text()); return;
    }
}

}  // namespace plat
