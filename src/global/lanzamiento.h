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

// Starts the program of a menu entry without a shell. `resultado` receives
// the process id, 0 when nothing started (the user is then told
// "Opcion no Implementada!").
void MenuExes(const QString& proceso, const QString& parametroAdicional, qint64& resultado);

// True when the file (double quotes removed) can be opened for reading.
bool ExisteArchivo(const QString& ruta);

}  // namespace global
