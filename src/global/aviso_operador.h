#pragma once
// The global module's operator error dialog: shows an error with a choice of
// buttons, appends a line to the error file "TSERR.LOG" of the temporary
// folder and returns the button pressed (4 retry, 5 continue, else leave).

#include "platform/core/runtime_error.h"

#include <QDateTime>
#include <QString>

namespace global {

// Style 18: Abort/Retry/Ignore with the critical icon. An empty routine
// name counts as not given. Returns 0, showing and writing nothing, when the
// error number is 0. Never raises.
qint16 AvisoOperador(const plat::RuntimeError& CodErr, int Botones = 18, const QString& Rutina = QString());

// The error file: the temporary folder (TEMP, TMP, TMPDIR, then the
// system's) + "TSERR.LOG".
QString ArchivoAvisoOperador();

// "Ha ocurrido el Siguiente Error (n) description".
QString TextoError(long numero, const QString& descripcion);
// The answer word of a button code ("Reintentar", "Ignorar", ...; "" for OK and others).
QString PalabraRespuesta(int boton);
// One line of the error file: date, time, routine part, message and answer.
QString LineaArchivoErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                            int boton);

}  // namespace global
