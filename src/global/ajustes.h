#pragma once
// Settings of the global module: values that would otherwise be built in,
// read from environment variables, with the built-in values as defaults.
//
//   CRP_STATS_LOGIN     login of the statistics database   (default ED_GKRWLDRFBMCZ)
//   CRP_STATS_PASSWORD  password of the statistics database (default QF_REGISTRACION)
//   CRP_INI_LOGIN       login when the INI file has none    (default Tessera)
//   CRP_INI_PASSWORD    password when the INI file has none (default marlipo)

#include <QString>

namespace global {

// Name of the statistics database (and of its sibling file on the embedded database).
inline constexpr const char* kBaseEstadisticas = "ED_GKRWLDRFBMCZ";

QString LoginEstadisticas();
QString PasswordEstadisticas();
QString LoginIniPorDefecto();
QString PasswordIniPorDefecto();

}  // namespace global
