/*
 * Checks whether a user is a central administrator by reading the ADMINCENTRAL field of
 * TA_USUARIOS, keyed by NOMBRE, and gives that same read as a statement so it can be sent ahead.
 */
#include "global/es_administrador.h"

#include "db/db_dll.h"

namespace global {

namespace {
const QString kTabla = QStringLiteral("TA_USUARIOS");
const QString kCampo = QStringLiteral("NOMBRE");
}  // namespace

QString LecturaEsAdministrador(const QString& usuario) { return db::DB_Dll::SentenciaDatosTabla(kTabla, usuario, kCampo); }

bool EsAdministrador(const QString& usuario) {
    const plat::Variant flag = db::DB().DatosTabla(kTabla, usuario, QStringLiteral("ADMINCENTRAL"), kCampo);
    const QString texto = flag.text();
    // A blank or NULL flag is false, so only non-blank text is converted.
    if (texto.trimmed().isEmpty()) return false;
    return plat::Variant(texto.trimmed()).toBool();
}

}  // namespace global
