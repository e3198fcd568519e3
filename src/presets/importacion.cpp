#include "presets/importacion.h"

#include "db/db_dll.h"
#include "editor/almacen_presets.h"
#include "platform/core/runtime_error.h"

#include <QHash>
#include <optional>

namespace presets {

namespace {

QString Describe(const editor::ResultadoOperacion& r) {
    if (r.conflicto)
        return QStringLiteral("codigo: someone else saved or changed this preset after the import checked it");
    if (r.rechazo)
        return QStringLiteral("the database refused %1: %2").arg(r.rechazo->sentencia, r.rechazo->mensaje);
    return QStringLiteral("the save was abandoned after a failure");
}

}  // namespace

ResultadoImportacion ImportaPresets(db::DB_Dll& base, const QVector<PresetImportado>& presets, bool reemplaza,
                                    const QString& usuario) {
    ResultadoImportacion r;
    editor::AlmacenPresets almacen(base);

    // Every preset now in the database, by key form.
    const std::optional<QStringList> claves = ClavesPresets(base);
    if (!claves) {
        r.errores << QStringLiteral("cannot read the presets of the database (TA_CONFIG_RPTS)");
        return r;
    }
    QHash<QString, editor::FilaPreset> actuales;
    for (const QString& clave : *claves) {
        std::optional<editor::FilaPreset> fila = almacen.LeePreset(clave);
        if (fila) actuales.insert(editor::AlmacenPresets::Clave(clave).toUpper(), *fila);
    }

    // Checks that need the database, before anything is written.
    for (const PresetImportado& p : presets) {
        const QString clave = editor::AlmacenPresets::Clave(p.codigo).toUpper();
        if (actuales.contains(clave) && !reemplaza)
            r.errores << QStringLiteral("entry %1 (preset %2): codigo: a preset with this code exists already "
                                        "(--replace updates it)")
                             .arg(p.entrada)
                             .arg(p.codigo);
        if (p.alMenu == 1 && usuario.trimmed().isEmpty())
            r.errores << QStringLiteral("entry %1 (preset %2): alMenu: a pinned preset needs a user for its menu "
                                        "rights (--user)")
                             .arg(p.entrada)
                             .arg(p.codigo);
    }
    if (!r.errores.isEmpty()) return r;

    auto cn = base.gCnn();
    try {
        cn->BeginTrans();
    } catch (const plat::RuntimeError& e) {
        r.errores << QStringLiteral("cannot start a transaction: %1").arg(e.Description());
        return r;
    }
    QString fallaEn;
    auto falla = [&](const plat::RuntimeError& e) {
        if (fallaEn.isEmpty()) fallaEn = QStringLiteral("error %1: %2").arg(e.Number()).arg(e.Description());
        return 0;
    };
    // The saves run inside this transaction; each compares the row with the
    // one checked above, so a preset another writer created or changed since
    // is not overwritten.
    editor::AlmacenPresets enTransaccion(base, true);
    int insertados = 0, actualizados = 0;
    for (const PresetImportado& p : presets) {
        const QString clave = editor::AlmacenPresets::Clave(p.codigo).toUpper();
        const auto actual = actuales.constFind(clave);
        const bool existe = actual != actuales.constEnd();
        editor::PresetLeido leido;
        if (existe) leido.fila = *actual;
        const editor::ResultadoOperacion hecho =
            enTransaccion.Graba(p.codigo, p.nombre, p.configuracion, p.alMenu, usuario, falla, &leido);
        if (!hecho.ok()) {
            r.errores << QStringLiteral("entry %1 (preset %2): %3; nothing was written")
                             .arg(p.entrada)
                             .arg(p.codigo)
                             .arg(fallaEn.isEmpty() ? Describe(hecho) : fallaEn);
            try {
                cn->RollbackTrans();
            } catch (const plat::RuntimeError& e) {
                r.errores << QStringLiteral("the rollback failed too: %1").arg(e.Description());
            }
            return r;
        }
        (existe ? actualizados : insertados)++;
    }
    try {
        cn->CommitTrans();
    } catch (const plat::RuntimeError& e) {
        r.errores << QStringLiteral("the commit failed, nothing was written: %1").arg(e.Description());
        try {
            cn->RollbackTrans();
        } catch (const plat::RuntimeError&) {
        }
        return r;
    }
    r.insertados = insertados;
    r.actualizados = actualizados;
    return r;
}

}  // namespace presets
