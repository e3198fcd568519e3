#pragma once
// The database access layer: one class, DB_Dll. Every database access of the
// system goes through an instance of it. The process-wide shared instance
// (DB_Dll::Shared(), or db::DB()) is created on first use; other instances
// serve the statistics database and the lookup window.
//
// The members are implemented one concern per file:
//   connections.cpp          OpenServerADODB, OpenLocalADODB, ReintentaConectar
//   statement_execution.cpp  EjecutaConsultaSQL, AbrirRecordset, CierraRecordset
//   sql_literals.cpp         SQLValue, type classifiers, name helpers
//   table_lookups.cpp        BuscaMaximo, ExisteEnTabla, DatosTabla, ...
//   schema_synonyms.cpp      SS_TSinonimos, ExisteTablaDB, AddField, ...
//   error_treatment.cpp      TratamientoErrores, ArchivoErrores
//   oracle_bridge.cpp        ORACLE_Dicc, EjecutaScript, FiltraSentencia

#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/runtime_error.h"
#include "platform/ado/variant.h"

#include <QString>
#include <functional>
#include <memory>

namespace plat { class CommonDialog; }

namespace db {

// Platform entries of the access dialog's platform list.
inline constexpr int PlataformaSQLServer = 0;
inline constexpr int PlataformaOracle = 1;
inline constexpr int PlataformaEmbebida = 2;

// Asks the user for the connection parameters. The access dialog implements
// it; tests give a scripted implementation. The values come in prefilled and
// go back as the user confirmed them; `plataforma` is the selected index of
// the platform list (0 "SQL Server", 1 "ORACLE", 2 the embedded database).
// Returns true when the user accepted, false when the dialog closed without
// accepting.
class ParametrosConexion {
public:
    virtual ~ParametrosConexion() = default;
    virtual bool PedirParametros(QString& servidor, QString& dbName, QString& usuario, QString& password,
                                 int& plataforma) = 0;
};

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // The process-wide shared instance, created on first use.
    static DB_Dll& Shared();

    // ---- Process-wide hooks -------------------------------------------------
    // The access dialog that asks for the parameters (not owned; nullptr:
    // none installed, then asking counts as cancelled).
    static void SetParametrosConexion(ParametrosConexion* source);
    static ParametrosConexion* ParametrosConexionInstalados();
    // Ends the whole program at once (the lost-connection message's No).
    // Default: std::exit(0). Tests install one that records the call; when
    // it returns, the operation that called it ends.
    static void SetSalidaPrograma(std::function<void()> salida);
    static void SalirDelPrograma();
    // Confidentiality flag of the system configuration ("SS_CONFIDENCIALIDAD"),
    // set by the global module at start-up; read by SS_TSinonimos.
    static void SetConfidencialidad(bool activa);
    static bool Confidencialidad();
    // The running program's executable name as the synonym mapping sees it;
    // empty (the default) means the real one.
    static void SetNombreEjecutable(const QString& nombre);
    static QString NombreEjecutable();

    // ---- Public state (connections) -----------------------------------------
    bool gOpenFlag = false;
    plat::Variant gIgnoraPassWord;               // read as boolean: Empty/Null = false
    std::shared_ptr<plat::Recordset> glrcs;      // slot for callers
    plat::Variant gCursorLocation;               // stored for callers
    QString gProveedor;
    QString gDsn;                                // stored for callers
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;                  // stored for callers
    qint16 gTSTimeOut = 0;                       // stored for callers

    // The connection, created (closed) on first use. Assignable.
    std::shared_ptr<plat::Connection>& gCnn();
    // The utility library's file-open dialog, created on first use.
    plat::CommonDialog& CmdDlg();

    // Provider names.
    QString pSQLOLEDB() const { return QStringLiteral("SQLOLEDB"); }
    QString pJETOLEDB40() const { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    QString pJETOLEDB35() const { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pORAOLEDB() { return QStringLiteral("OraOLEDB.Oracle.1"); }

    // ---- Connections ----------------------------------------------------------
    void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3, const QString& ConnString = QString(),
                         bool ValidaAdmin = true, bool MuestraError = true);
    void OpenLocalADODB(const QString& ConnString = QString(), const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));
    void ReintentaConectar();
    // The connection string built from the connection values: Oracle when the
    // server holds "#", the embedded database for the server "SQLITE", SQL
    // Server otherwise. Sets gConnString.
    void ArmarCadenaConexion();

    // ---- Statement execution and recordsets -------------------------------------
    // Never raises, never asks: failures stay in gCnn()->errors(). `Lrcs`,
    // when given, receives the recordset the execution returns.
    void EjecutaConsultaSQL(QString SentenciaSQL, long& RecordsAffected,
                            std::shared_ptr<plat::Recordset>* Lrcs = nullptr);
    void EjecutaConsultaSQL(const QString& SentenciaSQL);
    // The same, plus a message for unexpected failures (its error-list reads
    // go to this instance's own connection).
    void EjecutaConsultaRSQL(QString SentenciaSQL, long& RecordsAffected,
                             std::shared_ptr<plat::Recordset>* Lrcs = nullptr);
    // Opens the caller's recordset (created when the pointer is empty) on the
    // statement; left open on success, closed otherwise.
    void AbrirRecordset(QString SentenciaSQL, std::shared_ptr<plat::Recordset>& Lrcs,
                        std::shared_ptr<plat::Connection> Conexionactiva = nullptr, int CursorType = 0,
                        int LockType = 1, int Options = -1, bool ConvOracle = true);
    void CierraRecordset(const std::shared_ptr<plat::Recordset>& LrcsTemp);
    // Reads that AbrirRecordset will open soon, named before they are sent:
    // while a start-up read cache is in force they travel together with the
    // next read (plat::Connection::PrefetchReads). Each goes through the
    // synonym mapping as AbrirRecordset maps it; on Oracle nothing is sent ahead.
    void AnticipaLecturas(const QStringList& Sentencias);
    // Runs the statement as AbrirRecordset opens one (synonyms, Oracle
    // translation, lost-connection recovery, the operator dialog) and hands
    // its rows to the sink one at a time instead of keeping them. Returns
    // false when the statement could not be run.
    bool LeeFilasSQL(QString SentenciaSQL, plat::RowSink& Filas,
                     std::shared_ptr<plat::Connection> Conexionactiva = nullptr, bool ConvOracle = true);
    void QConsulta(const plat::Variant& TB, const plat::Variant& Rsp, const plat::Variant& Cl1,
                   const plat::Variant& Cl2, const plat::Variant& CmpDisplay,
                   const plat::Variant& SQLWHERE = plat::Variant());
    void QGridConsulta(const plat::Variant& Sentencia, const plat::Variant& CampoDevuelto1,
                       const plat::Variant& gCnnString, const plat::Variant& CampoDevuelto2 = plat::Variant(),
                       const plat::Variant& CampoDevuelto3 = plat::Variant());

    // ---- SQL literals and name parts (no connection involved) ---------------------
    // Classifiers raise plat::RuntimeError 13 for a text that is not a number.
    static bool adodate(const plat::Variant& Qtype);
    static QString ADOComilla(const plat::Variant& Qtype);
    static bool ADOText(const plat::Variant& Qtype);
    static bool ADONumeric(const plat::Variant& Qtype);
    static bool ADOCurrency(const plat::Variant& Qtype);
    static bool ADOBoolean(const plat::Variant& Qtype);
    // Tipo "'" text literal (apostrophes doubled), "@" numeric literal, any
    // other the value as it is; Null gives NULL (0 for "@").
    static plat::Variant SQLValue(const plat::Variant& Valor, const QString& Tipo = QStringLiteral("'"));
    // Raise plat::RuntimeError 5 for the invalid arguments.
    static QString stSTF(const QString& rsName, qint16 rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(const QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);

    // ---- Table lookups -------------------------------------------------------------
    // An Empty Condicion counts as not given. BuscaMaximo writes the extended
    // condition of the leading-zero rule back into Condicion.
    plat::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                              const plat::Variant& Tipo = plat::Variant());
    plat::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const plat::Variant& Tipo,
                              plat::Variant& Condicion);
    plat::Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                              const plat::Variant& Tipo = plat::Variant(),
                              const plat::Variant& Condicion = plat::Variant());
    plat::Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                                    const plat::Variant& Tipo = plat::Variant(8),
                                    const QString& Condicion = QString());
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                         const std::shared_ptr<plat::Recordset>& Lrcs = nullptr,
                         const plat::Variant& Tipodato = plat::Variant(8), const QString& Condicion = QString(),
                         bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       const std::shared_ptr<plat::Recordset>& Lrcs = nullptr,
                       const plat::Variant& Tipodato = plat::Variant(8), const QString& Condicion = QString(),
                       bool SoloLectura = true);
    plat::Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                             const QString& Campo = QStringLiteral("Codigo"),
                             const plat::Variant& Tipodato = plat::Variant(8), const QString& Condicion = QString(),
                             bool UsaTrim = true, bool IgnoraError = false);
    // The statement DatosTabla sends for these arguments.
    static QString SentenciaDatosTabla(const QString& Tabla, const QString& ValorBuscado,
                                       const QString& Campo = QStringLiteral("Codigo"),
                                       const plat::Variant& Tipodato = plat::Variant(8),
                                       const QString& Condicion = QString(), bool UsaTrim = true);

    // ---- Oracle dialect and script runner --------------------------------------------
    QString ORACLE_Dicc(const QString& Valor);
    QString FiltraSentencia(const QString& x);

    // ---- Schema tests and synonyms ----------------------------------------------------
    QString SS_TSinonimos(const QString& SQL);
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    // An Empty ValorDefault counts as not given.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const plat::Variant& ValorDefault = plat::Variant());
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos = true, const plat::Variant& ValorDefault = plat::Variant());

    // ---- Error treatment and error file -------------------------------------------------
    // Shows the error (style Botones, default 18) through the dialog service,
    // appends a line to the error file and returns the button; 0 without a
    // dialog when the error number is 0. Never raises.
    qint16 TratamientoErrores(const plat::RuntimeError& CodErr, const plat::Variant& Botones = plat::Variant(),
                              const plat::Variant& Rutina = plat::Variant());
    plat::Variant ArchivoErrores() const;
    void setArchivoErrores(const plat::Variant& valor);
    // The error file's path: gLogErr, or the application folder's TSERR.LOG.
    QString RutaArchivoErrores() const;

private:
    // AbrirRecordset's steps and failure handling around one way of opening.
    using AbreSentencia = std::function<void(const QString& texto, const std::shared_ptr<plat::Connection>& conexion)>;
    bool AbreConRecuperacion(QString& SentenciaSQL, const std::shared_ptr<plat::Connection>& Conexionactiva,
                             bool ConvOracle, const std::function<void()>& antes, const AbreSentencia& abre);
    QString EjecutaScript(QString& Sentencia, long& RecordsAffected);
    void EjecutaConsulta(QString SentenciaSQL, long& RecordsAffected, std::shared_ptr<plat::Recordset>* Lrcs,
                         bool informa);
    bool PedirParametros();
    bool ExisteEnTablaImpl(bool soloTop, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           const std::shared_ptr<plat::Recordset>& Lrcs, const plat::Variant& Tipodato,
                           const QString& Condicion, bool SoloLectura);
    plat::Variant BuscaMaximoImpl(const QString& QueTabla, const QString& QueCampo, const plat::Variant& Tipo,
                                  plat::Variant* Condicion);

    std::shared_ptr<plat::Connection> cnn_;
    std::unique_ptr<plat::CommonDialog> cmdDlg_;
};

// The shared instance.
inline DB_Dll& DB() { return DB_Dll::Shared(); }

}  // namespace db
