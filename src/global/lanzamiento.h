#pragma once
// Starting other programs of the suite (MenuExes) with the running program's
// parameter string, and the file test ExisteArchivo.

#include <QString>

namespace global {

// " ; @server=...; @dbname=...; ... ; @Caja=...;" from the shared
// database-layer instance's connection values, the additional parameter,
// gUsuarioLogeado and gCaja.
QString ParametrosLanzamiento(const QString& servidor, const QString& dbName, const QString& usuario,
                              const QString& password, const QString& parametroAdicional,
                              const QString& usuarioLogeado, const QString& caja);

// The launch command of a menu entry, as its two parts: the program (what
// comes before the parameter string) and the parameter string. The whole
// command is programa + parametros.
struct ComandoMenu {
    QString programa;
    QString parametros;
    QString Texto() const { return programa + parametros; }
};
// `carpeta` is the application folder ending in its separator.
ComandoMenu ArmaComandoMenu(const QString& proceso, const QString& parametros, const QString& carpeta);

// The program file and the text that follows it in a command's program
// part ("ZA_RURAV @PARAMETROADICIONAL= CFG_7": the program ZA_RURAV and the
// argument "@PARAMETROADICIONAL= CFG_7"). The program is the shortest leading
// part, ended at a blank, that names an existing file, so a folder with
// blanks in its name still works; when no part names a file the whole text
// is the program (and starting it fails). The rest, trimmed, is one argument
// (none when empty), kept as written for the started program to read.
struct ProgramaYArgumento {
    QString programa;
    QString argumento;
};
ProgramaYArgumento SeparaPrograma(const QString& texto);

// Starts the program of a menu entry without a shell. `resultado` receives
// the process id, 0 when nothing started. A program that does not start
// raises 53 (file not found) to the operator dialog: "Reintentar" tries
// again, "Ignorar" goes on to tell the user "Opcion no Implementada!", any
// other answer leaves without a message.
void MenuExes(const QString& proceso, const QString& parametroAdicional, qint64& resultado);

// True when the file (double quotes removed) can be opened for reading.
bool ExisteArchivo(const QString& ruta);

}  // namespace global
