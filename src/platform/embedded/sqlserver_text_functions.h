#pragma once
// SQL Server's text and number functions that SQLite lacks, registered on
// each connection of the embedded backend, with the server's results,
// NULL handling and errors:
//   sqlsrv_left(s, n), sqlsrv_right(s, n)   LEFT and RIGHT (the names are
//                          join keywords in SQLite: the rewriting renames
//                          the calls); a negative n fails (536)
//   ISNUMERIC(x)           1 when x converts to some number type, else 0
//   REPLICATE(s, n), SPACE(n)   NULL for a negative n; at most 8000
//   STR(x[, length[, decimals]])   right-aligned in `length` (10), rounded
//                          to `decimals` (0, at most 16), fewer decimals when
//                          they do not fit, "*" * length when the whole
//                          part does not
//   DATALENGTH(x[, bytesPerCharacter])   bytes of the value: a text counts
//                          `bytesPerCharacter` (1, varchar) per character,
//                          trailing blanks included (the rewriting gives 2
//                          for an N'...' literal); an integer 4 (8 beyond
//                          the int range), any other number 8
//   PATINDEX(pattern, s)   1-based position where the LIKE pattern first
//                          matches, 0 when nowhere

#include <QString>

struct sqlite3;

namespace plat::sqlserver {

int RegisterTextFunctions(sqlite3* db);

// STR's text for a number; NULL cases are the caller's.
QString StrText(double value, int length, int decimals);

// ISNUMERIC's answer for a text.
bool IsNumericText(const QString& text);

// PATINDEX's answer: 1-based position, 0 when the pattern matches nowhere.
int PatternIndex(const QString& pattern, const QString& text);

}  // namespace plat::sqlserver
