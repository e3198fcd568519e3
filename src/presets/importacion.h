#pragma once
// Writing validated presets into the database: all of a file in one
// transaction, each preset saved as the editor saves it (the row, then the
// menu publication for the logged-in user).

#include "presets/lista_problemas.h"
#include "presets/presets_json.h"

#include <QStringList>
#include <QVector>

namespace db { class DB_Dll; }

namespace presets {

struct ResultadoImportacion {
    ListaProblemas errores;  // empty: everything was written
    int insertados = 0;
    int actualizados = 0;
};

// Checks the presets against the database first (a code that exists needs
// `reemplaza`; a pinned preset needs a user for its menu rights) and writes
// nothing when any check fails. Then, in one transaction: for each preset,
// the editor's save (INSERT or UPDATE, then the menu publication). A
// replaced preset that was pinned under another name first loses the menu
// entry of its old name, unless another pinned preset keeps that name. The
// first statement the database refuses rolls everything back.
ResultadoImportacion ImportaPresets(db::DB_Dll& base, const QVector<PresetImportado>& presets, bool reemplaza,
                                    const QString& usuario);

}  // namespace presets
