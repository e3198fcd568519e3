#pragma once
// Values between the engine and the program: the ADO type of a column
// declared as SQL Server declares it, a column's value read as a Variant
// or into the row store, a parameter bound to a statement. Internal to the
// embedded backend.

#include "platform/ado/ado_enums.h"
#include "platform/ado/connection_backend.h"
#include "platform/ado/row_cells.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <sqlite3.h>

#include <vector>

namespace plat::embedded {

inline QString text(const unsigned char* p, int bytes) {
    return p ? QString::fromUtf8(reinterpret_cast<const char*>(p), bytes) : QString();
}

inline QString text(const char* p) {
    return p ? QString::fromUtf8(p) : QString();
}

inline QString columnText(sqlite3_stmt* stmt, int c) {
    const unsigned char* p = sqlite3_column_text(stmt, c);
    return text(p, sqlite3_column_bytes(stmt, c));
}

enum class Category { Unknown, Integer, Boolean, Currency, Double, Date, Text, FixedText, Binary };

struct TypeInfo {
    Category category = Category::Unknown;
    int ado = adVarChar;
    long size = 0;
};

inline constexpr long kLongText = 2147483647;

// ADO's type and defined size for a column declared as SQL Server declares it.
TypeInfo mapDeclared(const QString& declared);

// The column's value as the engine holds it, and as its declared type reads.
Variant rawValue(sqlite3_stmt* stmt, int c);
Variant readValue(sqlite3_stmt* stmt, int c, const TypeInfo& type);

void bindValue(sqlite3_stmt* stmt, int index, const Variant& v);

// One value, or the whole current row, into the store.
void appendValue(RowStore& rows, sqlite3_stmt* stmt, int c, const TypeInfo& type);
void appendRow(RowStore& rows, sqlite3_stmt* stmt, const QVector<TypeInfo>& types);

// The current row's values as cells: a text as the engine's bytes, an
// integer or a double as it is; any other value as appendValue stores it.
void rowCells(sqlite3_stmt* stmt, const QVector<TypeInfo>& types, std::vector<CellView>& cells,
              std::vector<QByteArray>& scratch);

}  // namespace plat::embedded
