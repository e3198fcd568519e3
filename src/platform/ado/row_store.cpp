#include "platform/ado/row_store.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace plat {

namespace {

// The tag in front of each value; a text shorter than 128 bytes has its
// length in the tag (TagShortText + length).
enum Tag : unsigned char { TagEmpty, TagNull, TagText, TagInteger, TagDouble, TagCurrency, TagFalse, TagTrue, TagDate, TagOther };
constexpr unsigned char TagShortText = 0x80;

constexpr qint64 kMsecsPerDay = 86400000;
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kBlock = 65536;  // the offset in a row's place has 16 bits
constexpr std::uint32_t kLongRow = 0x80000000u;

void putCount(QByteArray& out, quint64 n) {
    while (n >= 0x80) {
        out.append(static_cast<char>((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.append(static_cast<char>(n));
}

quint64 getCount(const char*& p) {
    quint64 n = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return n;
        shift += 7;
    }
}

void put64(QByteArray& out, qint64 v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

qint64 get64(const char*& p) {
    qint64 v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// Integers in as few bytes as they need, small negative ones too.
void putInteger(QByteArray& out, qint64 v) {
    putCount(out, (quint64(v) << 1) ^ quint64(v >> 63));
}

qint64 getInteger(const char*& p) {
    const quint64 n = getCount(p);
    return qint64(n >> 1) ^ -qint64(n & 1);
}

// Moves past one value.
void skip(const char*& p) {
    const auto tag = static_cast<unsigned char>(*p++);
    if (tag & TagShortText) {
        p += tag & 0x7f;
        return;
    }
    switch (tag) {
    case TagText: {
        const quint64 n = getCount(p);
        p += n;
        break;
    }
    case TagInteger:
    case TagCurrency: getCount(p); break;
    case TagDouble:
    case TagDate: p += sizeof(qint64); break;
    case TagOther: getCount(p); break;
    default: break;
    }
}

// Length of a UTF-8 text as a QString counts it (UTF-16 units): one for
// each byte that starts a character, two for characters beyond 16 bits.
qsizetype utf8Characters(const char* s, qsizetype bytes) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < bytes; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xc0) != 0x80) n += c >= 0xf0 ? 2 : 1;
    }
    return n;
}

}  // namespace

RowStore::RowStore(const RowStore& other) {
    for (qsizetype i = 0; i < other.size(); ++i) appendRow(other, i);
}

RowStore& RowStore::operator=(const RowStore& other) {
    if (this != &other) {
        RowStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void RowStore::clear() {
    rows_.clear();
    others_.clear();
    long_.clear();
    if (blocks_.size() > 1) blocks_.resize(1);
    if (!blocks_.empty()) blocks_.front().used = 0;
}

std::uint32_t RowStore::store(const char* head, std::size_t headLength, const char* bytes, std::size_t bodyLength) {
    const std::size_t length = headLength + bodyLength;
    char* target = nullptr;
    std::uint32_t place = 0;
    if (length > kBlock) {
        if (long_.size() >= kLongRow) throw std::length_error("result too large");
        long_.push_back(std::make_unique<char[]>(length));
        target = long_.back().get();
        place = kLongRow | static_cast<std::uint32_t>(long_.size() - 1);
    } else {
        if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < length) {
            // Blocks grow with the result, so a one-row result stays small
            // and a large one wastes little; a row never straddles two.
            if (blocks_.size() >= 0x8000) throw std::length_error("result too large");
            Block block;
            block.capacity = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().capacity * 2, kBlock);
            block.capacity = std::max(block.capacity, length);
            block.data = std::make_unique<char[]>(block.capacity);
            blocks_.push_back(std::move(block));
        }
        Block& b = blocks_.back();
        target = b.data.get() + b.used;
        place = static_cast<std::uint32_t>((blocks_.size() - 1) << 16 | b.used);
        b.used += length;
    }
    std::memcpy(target, head, headLength);
    if (bodyLength) std::memcpy(target + headLength, bytes, bodyLength);
    return place;
}

const char* RowStore::rowBytes(qsizetype row) const {
    if (row < 0 || row >= size()) throw std::out_of_range("row outside the result");
    const std::uint32_t place = rows_[static_cast<std::size_t>(row)];
    if (place & kLongRow) return long_[place & ~kLongRow].get();
    return blocks_[place >> 16].data.get() + (place & 0xffff);
}

void RowStore::endRow() {
    // The row starts with its number of values.
    char head[10];
    std::size_t headLength = 0;
    for (quint64 n = count_;; n >>= 7) {
        head[headLength++] = static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80) break;
    }
    rows_.push_back(store(head, headLength, scratch_.constData(), static_cast<std::size_t>(scratch_.size())));
    scratch_.clear();
    count_ = 0;
}

void RowStore::addNull() {
    ++count_;
    scratch_.append(static_cast<char>(TagNull));
}

void RowStore::addText(const char* utf8, qsizetype bytes, qsizetype padTo) {
    const qsizetype blanks = padTo > 0 ? std::max<qsizetype>(0, padTo - utf8Characters(utf8, bytes)) : 0;
    ++count_;
    const qsizetype length = bytes + blanks;
    if (length < 0x80) {
        scratch_.append(static_cast<char>(TagShortText | length));
    } else {
        scratch_.append(static_cast<char>(TagText));
        putCount(scratch_, static_cast<quint64>(length));
    }
    scratch_.append(utf8, bytes);
    if (blanks) scratch_.append(blanks, ' ');
}

void RowStore::add(const Variant& value) {
    using T = Variant::Type;
    if (value.type() != T::Null && value.type() != T::Text) ++count_;
    switch (value.type()) {
    case T::Empty: scratch_.append(static_cast<char>(TagEmpty)); return;
    case T::Null: addNull(); return;
    case T::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        addText(utf8.constData(), utf8.size());
        return;
    }
    case T::Integer:
        scratch_.append(static_cast<char>(TagInteger));
        putInteger(scratch_, value.toInteger());
        return;
    case T::Double: {
        const double d = value.toDouble();
        qint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        scratch_.append(static_cast<char>(TagDouble));
        put64(scratch_, bits);
        return;
    }
    case T::Currency:
        scratch_.append(static_cast<char>(TagCurrency));
        putInteger(scratch_, value.currencyTenThousandths());
        return;
    case T::Boolean: scratch_.append(static_cast<char>(value.toBool() ? TagTrue : TagFalse)); return;
    case T::Date: {
        const QDateTime d = value.toDate();
        if (d.isValid() && d.timeSpec() == Qt::LocalTime && d.date().toJulianDay() >= 0) {
            scratch_.append(static_cast<char>(TagDate));
            put64(scratch_, d.date().toJulianDay() * kMsecsPerDay + d.time().msecsSinceStartOfDay());
            return;
        }
        break;
    }
    }
    // Kept aside whole, so it reads back exactly as it was given.
    scratch_.append(static_cast<char>(TagOther));
    putCount(scratch_, others_.size());
    others_.push_back(value);
}

void RowStore::push_back(const QVector<Variant>& values) {
    beginRow();
    for (const Variant& v : values) add(v);
    endRow();
}

void RowStore::replace(qsizetype row, const QVector<Variant>& values) {
    rowBytes(row);  // checks the index
    push_back(values);
    rows_[static_cast<std::size_t>(row)] = rows_.back();
    rows_.pop_back();
}

void RowStore::appendRow(const RowStore& other, qsizetype row) {
    if (!other.others_.empty()) {  // the side values get new places here
        push_back(other.row(row));
        return;
    }
    const char* start = other.rowBytes(row);
    const char* p = start;
    const quint64 count = getCount(p);
    for (quint64 i = 0; i < count; ++i) skip(p);
    rows_.push_back(store(start, static_cast<std::size_t>(p - start), nullptr, 0));
}

int RowStore::width(qsizetype row) const {
    const char* p = rowBytes(row);
    return static_cast<int>(getCount(p));
}

Variant RowStore::read(const char*& p) const {
    const auto tag = static_cast<unsigned char>(*p++);
    if (tag & TagShortText) {
        const qsizetype n = tag & 0x7f;
        const char* text = p;
        p += n;
        return Variant(QString::fromUtf8(text, n));
    }
    switch (tag) {
    case TagNull: return Variant::null();
    case TagText: {
        const auto n = static_cast<qsizetype>(getCount(p));
        const char* text = p;
        p += n;
        return Variant(QString::fromUtf8(text, n));
    }
    case TagInteger: return Variant(static_cast<long long>(getInteger(p)));
    case TagDouble: {
        const qint64 bits = get64(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Variant(d);
    }
    case TagCurrency: return Variant::currencyScaled(getInteger(p));
    case TagFalse: return Variant(false);
    case TagTrue: return Variant(true);
    case TagDate: {
        const qint64 v = get64(p);
        return Variant(QDateTime(QDate::fromJulianDay(v / kMsecsPerDay),
                                 QTime::fromMSecsSinceStartOfDay(static_cast<int>(v % kMsecsPerDay))));
    }
    case TagOther: return others_[static_cast<std::size_t>(getCount(p))];
    default: return Variant();
    }
}

void RowStore::readCell(const char*& p, CellView& cell) const {
    using T = Variant::Type;
    const auto tag = static_cast<unsigned char>(*p++);
    if (tag & TagShortText) {
        const qsizetype n = tag & 0x7f;
        cell.type = T::Text;
        cell.text = QByteArrayView(p, n);
        p += n;
        return;
    }
    switch (tag) {
    case TagNull: cell.type = T::Null; return;
    case TagText: {
        const auto n = static_cast<qsizetype>(getCount(p));
        cell.type = T::Text;
        cell.text = QByteArrayView(p, n);
        p += n;
        return;
    }
    case TagInteger:
        cell.type = T::Integer;
        cell.integer = getInteger(p);
        return;
    case TagDouble: {
        const qint64 bits = get64(p);
        cell.type = T::Double;
        std::memcpy(&cell.number, &bits, sizeof cell.number);
        return;
    }
    case TagCurrency:
        cell.type = T::Currency;
        cell.integer = getInteger(p);
        return;
    case TagFalse:
    case TagTrue:
        cell.type = T::Boolean;
        cell.integer = tag == TagTrue ? 1 : 0;
        return;
    case TagDate:
    case TagOther:  // only dates are kept aside
        cell.type = T::Date;
        cell.value = read(--p);
        return;
    default: cell.type = T::Empty; return;
    }
}

void RowStore::cells(qsizetype row, std::vector<CellView>& out) const {
    const char* p = rowBytes(row);
    const auto n = static_cast<std::size_t>(getCount(p));
    out.resize(n);
    for (std::size_t c = 0; c < n; ++c) readCell(p, out[c]);
}

Variant RowStore::value(qsizetype row, int column) const {
    const char* p = rowBytes(row);
    const quint64 count = getCount(p);
    if (column < 0 || quint64(column) >= count) return Variant();
    for (int i = 0; i < column; ++i) skip(p);
    return read(p);
}

QVector<Variant> RowStore::row(qsizetype row) const {
    const char* p = rowBytes(row);
    const auto n = static_cast<qsizetype>(getCount(p));
    QVector<Variant> out;
    out.reserve(n);
    for (qsizetype c = 0; c < n; ++c) out.push_back(read(p));
    return out;
}

}  // namespace plat
