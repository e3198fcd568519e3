#pragma once
// INI files with Windows semantics, read through inih: section and key names
// compared without regard to letter case, the first occurrence wins, values
// trimmed and freed of one pair of enclosing quotes, ";" starts a comment only
// at the start of a line. Files are Windows-1252 (UTF-8 when they start with
// a UTF-8 byte-order mark).

#include <QString>
#include <optional>

namespace plat {

// The value of `key` in `section` of INI text; nullopt when absent.
std::optional<QString> FindIniValue(const QString& content, const QString& section, const QString& key);

// The value from an INI file, or the default when the file, section or key
// is missing. A bare file name (no folder) is looked up in the program
// folder; when the exact name is not there, a file whose name differs only
// in letter case is taken, as Windows would find it.
QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue = QString());

}  // namespace plat
