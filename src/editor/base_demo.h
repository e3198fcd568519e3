#pragma once
// The demo database on the embedded engine: the suite's schema plus three
// business units, four cash registers, voucher types, an administrator
// ("admin") and an ordinary user ("cajero") with their rights, and three
// presets, one pinned to the menu. The statistics database is created next
// to it (the sibling file named after the statistics database).

#include <QString>

namespace editor {

// The schema script (schema/suite_schema.sql), built into the program.
QString EsquemaSuite();

inline constexpr const char* kUsuarioAdministrador = "admin";
inline constexpr const char* kUsuarioComun = "cajero";

// Creates the database file (and the statistics file next to it). Refuses,
// touching nothing, when either file exists already: the statistics file is
// shared by every database of the folder. Throws std::runtime_error naming
// the file, or with the database's message when a statement fails (the new
// files are removed then).
void CreaBaseDemo(const QString& archivo);

// The suite's parameter string that opens the editor on that file as `usuario`.
QString ParametrosDemo(const QString& archivo, const QString& usuario = QString::fromLatin1(kUsuarioAdministrador));

}  // namespace editor
