#include "global/es_administrador.h"

#include "db/db_dll.h"

namespace global {

bool EsAdministrador(const QString& usuario) {
    const plat::Variant flag =
        db::DB().DatosTabla(QStringLiteral("TA_USUARIOS"), usuario, QStringLiteral("ADMINCENTRAL"),
                            QStringLiteral("NOMBRE"));
    const QString texto = flag.text();
    if (texto.trimmed().isEmpty()) return false;
    return plat::Variant(texto.trimmed()).toBool();
}

}  // namespace global
