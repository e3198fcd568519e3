#pragma once
// What the family-tree lookup hands back for a chosen code, by the name of
// the returned field (compared ignoring letter case). Family, position and
// account codes are looked up in their tables first.

#include "platform/ado/variant.h"

#include <QString>
#include <optional>

namespace db {
class DB_Dll;
}

namespace lookup {

// Single choice: the value of the returned field in the row found
//   IDFAMILIA  in the families view;
//   IDPOSICION in MA_POSICIONES;
//   CODIGO     in TA_CCOSTO, else in MA_CUENTAS;
// empty text when the code is in none of them. Any other field name: no
// value (the caller keeps what it had).
std::optional<plat::Variant> ValorElegidoArbol(db::DB_Dll& base, const QString& campoDevuelto,
                                               const QString& codigo);

// Several choices, for one checked code: IDFAMILIA and CODIGO give the code
// trimmed; IDPOSICION the value found in MA_POSICIONES (nothing when not
// found); any other field name gives nothing.
std::optional<QString> ValorMarcadoArbol(db::DB_Dll& base, const QString& campoDevuelto, const QString& codigo);

}  // namespace lookup
