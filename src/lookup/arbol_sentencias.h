#pragma once
// Statements of the family-tree lookup: the fixed family statement and the
// narrowing that F5 adds to the current statement.

#include <QString>

namespace lookup {

// Every family with a non-empty code, in code order: code, description and,
// as [relative], its parent (the greatest code in front of it that is
// shorter once blanks are trimmed; NULL when none).
QString SentenciaFamilias();

// The statement reads the families view, so the family builder serves it.
bool EsArbolFamilias(const QString& sql);

// The statement narrowed to rows whose `campo` contains `texto`: the
// condition goes before the first "order by" (joined with " and " when the
// statement has a "where", else " where "), the ordering tail after it.
// Apostrophes in the text are doubled, so it stays a text literal.
QString SentenciaConBusqueda(const QString& sql, const QString& campo, const QString& texto);

}  // namespace lookup
