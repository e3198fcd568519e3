#include "global/ajustes.h"

#include <QByteArray>
#include <QtGlobal>

namespace global {

namespace {
QString Ajuste(const char* variable, const char* porDefecto) {
    if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
    return QString::fromLatin1(porDefecto);
}
}  // namespace

QString LoginEstadisticas() { return Ajuste("CRP_STATS_LOGIN", "ED_GKRWLDRFBMCZ"); }
QString PasswordEstadisticas() { return Ajuste("CRP_STATS_PASSWORD", "QF_REGISTRACION"); }
QString LoginIniPorDefecto() { return Ajuste("CRP_INI_LOGIN", "Tessera"); }
QString PasswordIniPorDefecto() { return Ajuste("CRP_INI_PASSWORD", "marlipo"); }

}  // namespace global
