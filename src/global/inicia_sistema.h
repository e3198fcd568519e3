#pragma once
// The start-up of the program: parameter string, connection, statistics
// database, lookup engine, system configuration and access audit.

#include <QString>
#include <QStringList>

namespace global {

// Runs once from the main window's load; the main window calls it with
// (false, "", "", 3). `permiteIni`: read the INI file "ZI000re.INI" when
// there is no parameter string. `parametros`: used instead of the command
// line when not empty. `cadenaConexion` (in/out): handed to the connection;
// filled here for an Oracle server ("#" in front of its name).
// `cursorLocation`: the connection's cursor location. When no connection
// opens the program ends (db::DB_Dll::SalirDelPrograma); if that returns
// (tests), IniciaSistema returns at once.
void IniciaSistema(bool permiteIni, const QString& parametros, QString& cadenaConexion, long cursorLocation);

// Opens gDBEstadisticas() on the statistics database and reads gTimeOut
// from its configuration ("TimeOut"; 360 when missing, 0 or unreachable).
void AbreEstadisticas();

// The statistics database of the embedded database: the sibling file of the
// main database file, named after the statistics login (the setting
// CRP_STATS_LOGIN; the statistics database by default), with the main
// file's extension).
QString ArchivoEstadisticasEmbebido(const QString& archivoPrincipal);

// True for the embedded database's server name "SQLITE" (any letter case).
bool EsServidorEmbebido(const QString& servidor);

// The process command line after the program name.
QString LineaDeComandos();

// The reads the start-up sends on the main database after connecting, for
// the login `usuario`: the configuration's and the access check's. They are
// sent ahead, with the connection's first read.
QStringList LecturasDeArranque(const QString& usuario);

// The files IniciaSistema opens for the parameter string `parametros` when
// it names the embedded database: the main file and its statistics file;
// none for any other server or without a database name.
QStringList BasesEmbebidasDeInicio(const QString& parametros);

}  // namespace global
