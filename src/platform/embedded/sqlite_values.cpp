// Values between the engine and the program (see sqlite_values.h).
#include "platform/embedded/sqlite_values.h"

#include "platform/embedded/sqlserver_dialect.h"
#include "platform/embedded/sqlserver_functions.h"

#include <QDateTime>
#include <sqlite3.h>

#include <cmath>

namespace plat::embedded {

using namespace sqlserver;

// ADO's type and defined size for a column declared as SQL Server declares it.
TypeInfo mapDeclared(const QString& declared) {
    const DeclaredType t = ParseDeclaredType(declared);
    const QString& n = t.name;
    if (n.isEmpty()) return {};
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (n == QLatin1String(name)) return true;
        return false;
    };
    if (is({"int", "integer"})) return {Category::Integer, adInteger, 4};
    if (is({"bigint"})) return {Category::Integer, adBigInt, 8};
    if (is({"smallint"})) return {Category::Integer, adSmallInt, 2};
    if (is({"tinyint"})) return {Category::Integer, adUnsignedTinyInt, 1};
    if (is({"bit"})) return {Category::Boolean, adBoolean, 2};
    if (is({"money", "smallmoney"})) return {Category::Currency, adCurrency, 8};
    if (is({"float", "real", "double", "double precision"})) return {Category::Double, adDouble, 8};
    if (is({"decimal", "numeric"})) return {Category::Double, adNumeric, 19};
    if (IsDateType(n)) return {Category::Date, adDBTimeStamp, 16};
    const long size = t.size > 0 ? t.size : 1;
    if (is({"char", "character"})) return {Category::FixedText, adChar, size};
    if (is({"nchar"})) return {Category::FixedText, adWChar, size};
    if (is({"varchar"})) return t.size < 0 ? TypeInfo{Category::Text, adLongVarChar, kLongText} : TypeInfo{Category::Text, adVarChar, size};
    if (is({"nvarchar", "national character varying"}))
        return t.size < 0 ? TypeInfo{Category::Text, adLongVarWChar, kLongText / 2} : TypeInfo{Category::Text, adVarWChar, size};
    if (is({"text"})) return {Category::Text, adLongVarChar, kLongText};
    if (is({"ntext"})) return {Category::Text, adLongVarWChar, kLongText / 2};
    if (is({"sysname"})) return {Category::Text, adVarWChar, 128};
    if (is({"uniqueidentifier"})) return {Category::Text, adGUID, 16};
    if (is({"binary"})) return {Category::Binary, adBinary, size};
    if (is({"varbinary", "image", "blob"})) return {Category::Binary, adLongVarBinary, kLongText};
    // SQLite's own affinity rules for any other name
    const QString upper = n.toUpper();
    if (upper.contains(QLatin1String("INT"))) return {Category::Integer, adInteger, 4};
    if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB")) || upper.contains(QLatin1String("TEXT")))
        return {Category::Text, adVarChar, t.size > 0 ? t.size : 255};
    if (upper.contains(QLatin1String("REAL")) || upper.contains(QLatin1String("FLOA")) || upper.contains(QLatin1String("DOUB")))
        return {Category::Double, adDouble, 8};
    return {};
}

Variant rawValue(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL: return Variant::null();
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt, c));
    default: return Variant(columnText(stmt, c));
    }
}

Variant readValue(sqlite3_stmt* stmt, int c, const TypeInfo& type) {
    const int storage = sqlite3_column_type(stmt, c);
    if (storage == SQLITE_NULL) return Variant::null();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type.category) {
    case Category::Boolean:
        if (number) return Variant(sqlite3_column_double(stmt, c) != 0);
        break;
    case Category::Currency: {
        // Beyond the currency range (about 9.2e14) an amount is read as a
        // double: it cannot be held scaled, and it is never read wrong.
        constexpr qint64 kMaxWhole = 922337203685477;
        if (storage == SQLITE_INTEGER) {
            const qint64 whole = sqlite3_column_int64(stmt, c);
            if (whole >= -kMaxWhole && whole <= kMaxWhole) return Variant::currencyScaled(whole * 10000);
            return Variant(static_cast<double>(whole));
        }
        if (storage == SQLITE_FLOAT) {
            const double amount = sqlite3_column_double(stmt, c);
            if (std::isfinite(amount) && std::fabs(amount) <= static_cast<double>(kMaxWhole))
                return Variant::currency(amount);
            return Variant(amount);
        }
        break;
    }
    case Category::Double:
        if (number) return Variant(sqlite3_column_double(stmt, c));
        break;
    case Category::Date:
        if (storage == SQLITE_TEXT) {
            const QDateTime d = ParseServerDate(columnText(stmt, c));
            if (d.isValid()) return Variant(d);
        }
        break;
    case Category::Text:
    case Category::FixedText:
    case Category::Binary: {
        QString value = rawValue(stmt, c).toString();
        if (type.category == Category::FixedText && value.size() < type.size)
            value = value.leftJustified(static_cast<int>(type.size), QLatin1Char(' '));
        return Variant(value);
    }
    default: break;
    }
    return rawValue(stmt, c);
}

void bindValue(sqlite3_stmt* stmt, int index, const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: sqlite3_bind_null(stmt, index); break;
    case Variant::Type::Integer: sqlite3_bind_int64(stmt, index, v.toInteger()); break;
    case Variant::Type::Boolean: sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0); break;
    case Variant::Type::Double: sqlite3_bind_double(stmt, index, v.toDouble()); break;
    case Variant::Type::Currency:
        sqlite3_bind_double(stmt, index, static_cast<double>(v.currencyTenThousandths()) / 10000.0);
        break;
    case Variant::Type::Date: {
        const QByteArray iso = IsoDateTime(v.toDate()).toUtf8();
        sqlite3_bind_text(stmt, index, iso.constData(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Text: {
        const QByteArray utf8 = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// One value of the current row into the store. Texts go from the engine's
// bytes to the store without a QString on the way.
void appendValue(RowStore& rows, sqlite3_stmt* stmt, int c, const TypeInfo& type) {
    const bool textual = type.category == Category::Text || type.category == Category::FixedText ||
                         type.category == Category::Binary || type.category == Category::Unknown;
    if (textual && sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        rows.addText(p, sqlite3_column_bytes(stmt, c), type.category == Category::FixedText ? type.size : 0);
        return;
    }
    rows.add(readValue(stmt, c, type));
}

void appendRow(RowStore& rows, sqlite3_stmt* stmt, const QVector<TypeInfo>& types) {
    rows.beginRow();
    for (int c = 0; c < types.size(); ++c) appendValue(rows, stmt, c, types[c]);
    rows.endRow();
}

// The current row's values as cells: a text as the engine's bytes, an
// integer or a double as it is; any other value as appendValue stores it.
void rowCells(sqlite3_stmt* stmt, const QVector<TypeInfo>& types, std::vector<CellView>& cells,
              std::vector<QByteArray>& scratch) {
    for (int c = 0; c < types.size(); ++c) {
        const TypeInfo& type = types[c];
        CellView& cell = cells[static_cast<std::size_t>(c)];
        const int storage = sqlite3_column_type(stmt, c);
        if (storage == SQLITE_NULL) {
            cell.type = Variant::Type::Null;
        } else if (storage == SQLITE_TEXT && (type.category == Category::Text || type.category == Category::Binary ||
                                              type.category == Category::Unknown)) {
            cell.type = Variant::Type::Text;
            cell.text = QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                       sqlite3_column_bytes(stmt, c));
        } else if (storage == SQLITE_INTEGER && type.category == Category::Integer) {
            cell.type = Variant::Type::Integer;
            cell.integer = sqlite3_column_int64(stmt, c);
        } else if (storage != SQLITE_BLOB && storage != SQLITE_TEXT && type.category == Category::Double) {
            cell.type = Variant::Type::Double;
            cell.number = sqlite3_column_double(stmt, c);
        } else {
            cell = CellOf(readValue(stmt, c, type), scratch[static_cast<std::size_t>(c)]);
        }
    }
}

}  // namespace plat::embedded
