#pragma once
// The command-line program crp-presets: reads, copies and checks the
// presets of the cash report in a suite database, on the same database
// layer, parameter string and settings as the editor.

#include <QString>
#include <QStringList>

class QIODevice;
class QTextStream;

namespace presets {

// Exit statuses.
inline constexpr int kSalidaBien = 0;
inline constexpr int kSalidaFallo = 1;  // problems reported, input or database refused
inline constexpr int kSalidaUso = 2;    // a wrong call

QString TextoAyuda();
QString TextoVersion();

// Runs the program on its arguments (without the program name). Results go
// to `salida`, messages to `errores`; `entrada` serves "import -" and is
// read as bytes, exactly as a named file.
int EjecutaPresets(const QStringList& argumentos, QTextStream& salida, QTextStream& errores, QIODevice& entrada);

}  // namespace presets
