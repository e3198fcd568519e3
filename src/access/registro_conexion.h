#pragma once
// Registration of a typed connection in the list of known databases: the
// connection test, the attempt through the shared database layer, the
// appended line and the optional ODBC registration program.

#include <QString>

namespace acceso {

// The connection text of the connection test: the SQL Server form
// ("PROVIDER=...;Server=...;Database =...;UId=...;Pwd=...;") or, for the
// embedded database's server name, the embedded form. Values that could
// change the text's other keys are quoted.
QString TextoConexionPrueba(const QString& servidor, const QString& dbName, const QString& usuario,
                            const QString& password, const QString& proveedor);

// True when a connection with these values opens. It is tried on the
// shared database layer's connection object, which is closed first when
// open and closed again afterwards; the layer's open flag is not touched.
bool ExisteBaseDeDatos(QString& Servidor, QString& Dbname, QString& Usuario, QString& Password, QString& Proveedor);

// What the dialog's boxes hold when "Registrar" is pressed (trimmed).
struct DatosRegistro {
    QString servidor;
    QString dbName;
    QString usuario;
    QString password;
};

enum class ResultadoRegistro {
    Registrada,   // the line was appended
    YaExiste,     // a line with the same key is in the list
    NoGuardable,  // the values cannot be written to the list file
    SinConexion,  // neither the direct test nor the typed login could connect
    NoEscrita,    // the connection opened but the list file could not be written
};

// The "Registrar" action on the list file `rutaLista`: every message goes
// through the dialog service. "ODBC.exe" of `carpetaAplicacion`, when it
// exists, is started with the server and the registered database. The
// shared layer's connection is closed at the end.
ResultadoRegistro RegistraConexion(const DatosRegistro& datos, const QString& rutaLista,
                                   const QString& carpetaAplicacion);

// The ODBC registration program's argument: "Server=...;DB=...;".
QString ArgumentoRegistroOdbc(const QString& servidor, const QString& dbName);

}  // namespace acceso
