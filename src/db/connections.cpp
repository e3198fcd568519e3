// Connections of the database layer: what an instance keeps about its
// connection, the connection strings, and the operations that open it.

#include "db/db_dll.h"
#include "db/texto_sql.h"

#include "platform/ado/connection_string.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

#include <cstdlib>

namespace db {

namespace {

// Process-wide hook states shared by every DB_Dll instance; the static setters and getters below
// read and write them.
ParametrosConexion* gParametros = nullptr;
std::function<void()> gSalida;
bool gConfidencialidad = false;
QString gNombreEjecutable;

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");

// Every value put into a connection string passes through this quoting, so a value that contains
// ';' or '=' stays one field.
QString Q(const QString& value) {
    return plat::ConnectionString::quoteValue(value);
}

// Empty and Null count as false, and so does a value whose conversion to bool throws. No exception
// ever leaves this function.
bool ComoBooleano(const plat::Variant& v) {
    if (v.isEmpty() || v.isNull()) return false;
    try {
        return v.toBool();
    } catch (...) {
        return false;
    }
}

// The connection-error message, from the first entry of the error list.
QString MensajeErrorConexion(const plat::ErrorItem& e) {
    // The message shows the shared instance's server and user, whichever instance hit the error.
    const DB_Dll& shared = DB_Dll::Shared();
    return QStringLiteral(" Estado de Sql: ") + e.SQLState + kCR +
           QStringLiteral("Numero de Error: ") + QString::number(e.Number) + kCR +
           QStringLiteral("Descripcion: ") + e.Description + kCR +
           QStringLiteral("Codigo Nativo: ") + QString::number(e.NativeError) + kCR + kCRLF +
           QStringLiteral("Nombre de Proceso: ") + plat::os::ExecutableName() + kCR + kCRLF + kCRLF +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCRLF +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                          "instancia, por ejemplo : ") +
           shared.gServidor + QStringLiteral("\\KORUVAL") + kCRLF +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + shared.gUsuario +
           QStringLiteral(" existe") + kCRLF + kCRLF + kCRLF + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

}  // namespace

// ---- The instance and the process-wide hooks ---------------------------------

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

DB_Dll& DB_Dll::Shared() {
    // A function-local static: it is built on the first call and then returned by every later
    // call.
    static DB_Dll instance;
    return instance;
}

void DB_Dll::SetParametrosConexion(ParametrosConexion* source) { gParametros = source; }
ParametrosConexion* DB_Dll::ParametrosConexionInstalados() { return gParametros; }

void DB_Dll::SetSalidaPrograma(std::function<void()> salida) { gSalida = std::move(salida); }

void DB_Dll::SalirDelPrograma() {
    // When a hook is installed, only the hook runs and control comes back to the caller. Without
    // one, the process ends.
    if (gSalida) {
        gSalida();
        return;
    }
    std::exit(0);
}

void DB_Dll::SetConfidencialidad(bool activa) { gConfidencialidad = activa; }
bool DB_Dll::Confidencialidad() { return gConfidencialidad; }

void DB_Dll::SetNombreEjecutable(const QString& nombre) { gNombreEjecutable = nombre; }
QString DB_Dll::NombreEjecutable() {
    // An empty override means the real executable name is used.
    return gNombreEjecutable.isEmpty() ? plat::os::ExecutableName() : gNombreEjecutable;
}

std::shared_ptr<plat::Connection>& DB_Dll::gCnn() {
    // The connection is created on first access, so every path that calls gCnn() gets an object to
    // work on.
    if (!cnn_) cnn_ = std::make_shared<plat::Connection>();
    return cnn_;
}

plat::CommonDialog& DB_Dll::CmdDlg() {
    if (!cmdDlg_) cmdDlg_ = std::make_unique<plat::CommonDialog>();
    return *cmdDlg_;
}

// ---- Connection strings ---------------------------------------------------------

void DB_Dll::ArmarCadenaConexion() {
    // A '#' anywhere in the server name selects Oracle. Oracle's Data Source is the database name;
    // the server only serves as the marker.
    if (gServidor.contains(QLatin1Char('#'))) {
        gConnString = QStringLiteral("Provider=") + pORAOLEDB() + QStringLiteral(";Data Source=") + Q(gDBName) +
                      QStringLiteral(";User Id=") + Q(gUsuario) + QStringLiteral(";Password=") + Q(gUserPassWord) +
                      QStringLiteral(";");
    } else if (texto::Igual(gServidor.trimmed(), QStringLiteral("SQLITE"))) {
        // The embedded database takes no password part.
        gConnString = QStringLiteral("Provider=SQLite;Data Source=") + Q(gDBName) + QStringLiteral(";User Id=") +
                      Q(gUsuario) + QStringLiteral(";");
    } else {
        // gExtended is added without quoting, as extra key=value pairs. Example: server SRV,
        // database DB, user U and password P give PROVIDER=SQLOLEDB;Server=SRV;Database
        // =DB;UId=U;Pwd=P; followed by gExtended.
        gConnString = QStringLiteral("PROVIDER=") + pSQLOLEDB() + QStringLiteral(";") + QStringLiteral("Server=") +
                      Q(gServidor) + QStringLiteral(";") + QStringLiteral("Database =") + Q(gDBName) +
                      QStringLiteral(";") + QStringLiteral("UId=") + Q(gUsuario) + QStringLiteral(";") +
                      QStringLiteral("Pwd=") + Q(gUserPassWord) + QStringLiteral(";") + gExtended;
    }
}

// Asks for server, database, login and password through the access dialog.
// Returns gOpenFlag: true when the user accepted.
bool DB_Dll::PedirParametros() {
    // The dialog is prefilled with the current values. The platform always starts at SQL Server.
    QString servidor = gServidor, dbName = gDBName, usuario = gUsuario, password = gUserPassWord;
    int plataforma = PlataformaSQLServer;
    ParametrosConexion* source = ParametrosConexionInstalados();
    // With no dialog installed, this counts as a cancel.
    const bool acepto = source && source->PedirParametros(servidor, dbName, usuario, password, plataforma);
    // On cancel the connection values are left unchanged and only gOpenFlag is cleared.
    if (!acepto) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = dbName;
    gServidor = servidor;
    gUsuario = usuario;
    gUserPassWord = password;
    if (plataforma == PlataformaEmbebida) {
        // The embedded database is named by its server name.
        gProveedor = QStringLiteral("SQLite");
        gServidor = QStringLiteral("SQLITE");
    } else if (plataforma > 0) {
        gProveedor = pORAOLEDB();
        if (!gServidor.contains(QLatin1Char('#'))) gServidor = QStringLiteral("#") + gServidor;
    } else {
        gProveedor = pSQLOLEDB();
    }
    return true;
}

// ---- OpenServerADODB ----------------------------------------------------------------

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    // The flag is set before any step runs. Each failure path below that gives up clears it again.
    gOpenFlag = true;
    bool reintentoUsado = false;

    const std::vector<plat::Step> pasos = {
        [&] {
            if (gProveedor.isEmpty()) gProveedor = QStringLiteral("SQLOLEDB");
        },
        [&] {
            // A non-blank ConnString is used exactly as given and replaces the one built from the
            // stored values.
            if (!ConnString.trimmed().isEmpty())
                gConnString = ConnString;
            else
                ArmarCadenaConexion();
        },
        [&] {
            if (!PideParametrosSQL) return;
            // If the user cancels, the remaining steps are skipped, the connection is not opened
            // and gOpenFlag is false.
            if (!PedirParametros()) throw plat::EndProcedure{};
            ArmarCadenaConexion();
        },
        [&] { gCnn()->setCursorLocation(static_cast<int>(lCursor)); },
        [&] { gCnn()->Open(gConnString, QString(), QString(), -1); },
        [&] {
            // Without validation every user counts as administrator, and the admin lookup step is
            // skipped.
            if (!ValidaAdmin) {
                gEsAdmin = true;
                throw plat::EndProcedure{};
            }
        },
        [&] {
            // With no database name, or with no TA_USUARIOS table, gEsAdmin keeps whatever value
            // it had before.
            if (gDBName.trimmed().isEmpty()) return;
            gCnn()->setDefaultDatabase(gDBName);
            if (!Shared().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) return;
            if (!MuestraError) {
                gEsAdmin = true;
                return;
            }
            const plat::Variant admin =
                DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                           QStringLiteral("nombre"), plat::Variant(8), QString(), true, false);
            // The user is administrator only when the Administrador column of the ta_usuarios row
            // whose nombre is gUsuario reads as 1.
            gEsAdmin = plat::UtilityLibrary::ValorNumerico(admin.text()) == 1;
        },
    };

    // The one automatic retry when the connection was already open.
    auto reintentoAutomatico = [&](const plat::RuntimeError& e) {
        // The retry happens only for an object that is already open, and only once per call. The
        // close before it may itself fail; that failure is ignored.
        if (e.Number() != plat::err::AdoObjectOpen || reintentoUsado) return false;
        reintentoUsado = true;
        try {
            gCnn()->Close();
        } catch (const plat::RuntimeError&) {
        }
        return true;
    };

    auto manejador = [&](const plat::RuntimeError& e) -> int {
        // With errors hidden, the only possible retry is the automatic one.
        if (!MuestraError) {
            if (reintentoAutomatico(e)) return plat::AnswerRetry;
            gOpenFlag = false;
            return 0;
        }
        plat::Errors& errores = gCnn()->errors();
        if (errores.Count() > 0) {
            // Only the first provider error is shown. Yes clears the list and asks for the
            // parameters again, then rebuilds the string and retries. No gives up.
            const int respuesta = plat::Dialogs().MsgBox(MensajeErrorConexion(errores.Item(0)),
                                                         plat::mb::YesNo + plat::mb::Critical,
                                                         QStringLiteral(" Error de Conexion a Base de Datos"));
            if (respuesta != plat::mb::Yes) {
                gOpenFlag = false;
                return 0;
            }
            errores.Clear();
            // A cancelled dialog has already cleared gOpenFlag inside PedirParametros.
            if (!PedirParametros()) return 0;
            ArmarCadenaConexion();
            return plat::AnswerRetry;
        }
        // When there are no provider errors, the automatic retry is tried before the runtime
        // error's own description is shown.
        if (reintentoAutomatico(e)) return plat::AnswerRetry;
        plat::Dialogs().MsgBox(e.Description(), plat::mb::OKOnly);
        gOpenFlag = false;
        return 0;
    };

    plat::RunSteps(pasos, manejador);
}

// ---- OpenLocalADODB ------------------------------------------------------------------

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    // This text is appended to the connection string on every attempt. It stays empty until a
    // password error has been handled.
    QString partePassword;
    // The stored password (gIgnoraPassWord) is tried once: when the file
    // refuses it too, nobody could give another, so the failure is reported
    // instead of trying the same password for ever.
    bool passwordGuardadaProbada = false;

    // Chooses the file; false when the user cancelled.
    auto buscarBase = [&] {
        plat::CommonDialog& dlg = CmdDlg();
        dlg.DialogTitle = QStringLiteral("Buscar Base de Datos");
        dlg.Filter = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        dlg.ShowOpen();
        // gDBName takes the dialog's file name even when the dialog was cancelled.
        gDBName = dlg.FileName;
        return !dlg.Cancelled;
    };

    // One step from the start: a failure that offers another attempt starts over.
    const std::vector<plat::Step> pasos = {
        [&] {
            // The file dialog is offered only when no database name is stored yet.
            if (gDBName.trimmed().isEmpty() && !buscarBase()) throw plat::EndProcedure{};
            QString cadena = ConnString;
            if (cadena.isEmpty()) {
                // The keys for user and password are the caller's CadenaID and CadenaPWD. With the
                // defaults this gives User Id=...;Password=....
                cadena = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") +
                         QStringLiteral("Data Source =") + Q(gDBName) + QStringLiteral(";") + CadenaID +
                         QStringLiteral("=") + Q(gUsuario) + QStringLiteral(";") + CadenaPWD + QStringLiteral("=") +
                         Q(gUserPassWord) + QStringLiteral(";") + gExtended;
            }
            cadena += partePassword;
            gCnn()->Open(cadena, QString(), QString(), -1);
            // gConnString is recorded only after Open succeeds, and it includes any password part.
            gConnString = cadena;
        },
    };

    // Any other failure: number, two blanks and description; the operation ends.
    auto informa = [](const plat::RuntimeError& e) {
        plat::Dialogs().MsgBox(QString::number(e.Number()) + QStringLiteral("  ") + e.Description(),
                               plat::mb::Critical);
        return 0;
    };

    auto manejador = [&](const plat::RuntimeError& e) -> int {
        const plat::Errors& errores = gCnn()->errors();
        if (errores.Count() > 0) {
            // Only the first provider error's SQLState is checked. For these three states the user
            // picks another file and the step is retried; a cancel ends the operation.
            const QString estado = errores.Item(0).SQLState.trimmed();
            if (estado == QLatin1String("3024") || estado == QLatin1String("3051") ||
                estado == QLatin1String("3044")) {
                return buscarBase() ? plat::AnswerRetry : 0;
            }
            if (estado == QLatin1String("3031")) {
                // With gIgnoraPassWord true, the stored gUserPassWord is tried without asking.
                // Otherwise the user types the password, once per failure.
                if (ComoBooleano(gIgnoraPassWord)) {
                    if (passwordGuardadaProbada) return informa(e);
                    passwordGuardadaProbada = true;
                    partePassword = QStringLiteral("Jet OLEDB:Database Password=") + Q(gUserPassWord) +
                                    QStringLiteral(";");
                    return plat::AnswerRetry;
                }
                const plat::InputBoxResult typed =
                    plat::Dialogs().InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"));
                // A cancelled input box gives up instead of asking for ever.
                if (typed.cancelled) return 0;
                partePassword = QStringLiteral(" Jet OLEDB:Database Password=") + Q(typed.text) + QStringLiteral(";");
                return plat::AnswerRetry;
            }
        }
        return informa(e);
    };

    plat::RunSteps(pasos, manejador);
}

// ---- ReintentaConectar ------------------------------------------------------------------

void DB_Dll::ReintentaConectar() {
    const std::vector<plat::Step> pasos = {
        [&] { gOpenFlag = false; },
        [&] { gCnn()->setCommandTimeout(5); },
        [&] { gCnn()->Close(); },
        [&] {
            const DB_Dll& shared = Shared();
            // The connection reopens with its own current connection string, plus the shared
            // instance's user and password.
            gCnn()->Open(gCnn()->ConnectionString(), shared.gUsuario, shared.gUserPassWord, -1);
        },
        [&] { gOpenFlag = true; },
    };

    auto manejador = [&](const plat::RuntimeError& e) -> int {
        // An already-closed connection answers AnswerContinue; a provider failure gives up
        // silently with the flag false.
        if (e.Number() == plat::err::AdoObjectClosed) return plat::AnswerContinue;
        if (e.Number() == plat::err::ProviderFailure) {
            gOpenFlag = false;
            return 0;
        }
        // Any other error goes to the error dialog. Only a retry or continue answer keeps the
        // outcome open.
        const int respuesta = TratamientoErrores(e, plat::Variant(), QStringLiteral("AbrirRecordset"));
        if (respuesta != plat::AnswerRetry && respuesta != plat::AnswerContinue) gOpenFlag = false;
        return respuesta;
    };

    plat::RunSteps(pasos, manejador);
}

}  // namespace db
