#pragma once
// Batches of statements run as one server-side transaction, and the error
// table AUX_ERR.

#include <QString>
#include <QStringList>

namespace global {

// Runs the non-blank statements as one batch inside "BEGIN TRANSACTION",
// then commits, or rolls back when the server reported errors. On errors:
// `fallo` true, `errorNativo` the first error's native number, `mensaje` the
// collected error texts (for a quiet duplicate key 2627 or foreign key 547:
// the first error's description, nothing shown), an AUX_ERR row, and the
// collected text shown in "Aviso al Operador!" when `muestraMensaje`.
// `script` receives the batch text that was sent.
void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, long& errorNativo, bool silencioDuplicado,
                           bool silencioClaveForanea, QString& script, QString& mensaje, bool muestraMensaje);

// Appends a row to AUX_ERR. An empty `proceso` becomes the executable name
// (in the caller's variable). Reports nothing.
void GrabaAuxErr(const QString& sql, QString& proceso, long numeroError, const QString& descripcion);

}  // namespace global
