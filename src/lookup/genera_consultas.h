#pragma once
// The default lookup catalogue: the definitions of the common master tables,
// written when an installation has no definitions file yet.

#include "lookup/def_consulta.h"

#include <QString>
#include <vector>

namespace lookup {

// The eleven default definitions, in file order (title and columns trimmed,
// table names as stored).
const std::vector<DefConsulta>& CatalogoPorDefecto();

// Appends the default catalogue to the file at `ruta` (created when missing).
// Failures are raised to the caller (run-time error 75).
void GeneraConsultas(const QString& ruta);

}  // namespace lookup
