#pragma once
// Whether a user is a central administrator of the suite (TA_USUARIOS.ADMINCENTRAL).

#include <QString>

namespace global {

// A user without a row, or with a blank or NULL flag, is not one; numbers
// other than 0 and "True" are. A flag that is no boolean raises 13.
bool EsAdministrador(const QString& usuario);
// The read EsAdministrador sends for `usuario`.
QString LecturaEsAdministrador(const QString& usuario);

}  // namespace global
