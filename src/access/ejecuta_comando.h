#pragma once
// Runs a command line and waits for the program to end while the windows
// stay responsive.

#include <QString>

namespace acceso {

// The command line is split as a shell would split it (double quotes group
// words) but no shell runs it. Waits in an event loop until the program
// ends, so windows keep painting and answering meanwhile; there is no time
// limit. Returns false when the program could not be started. `codigoSalida`
// receives the program's exit code.
bool EjecutaYEspera(const QString& lineaComando, int* codigoSalida = nullptr);

}  // namespace acceso
