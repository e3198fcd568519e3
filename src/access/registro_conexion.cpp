#include "access/registro_conexion.h"

#include "access/lista_bases.h"
#include "db/db_dll.h"
#include "global/inicia_sistema.h"
#include "global/lanzamiento.h"
#include "platform/ado/connection_string.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

#include <vector>

namespace acceso {

namespace {

QString Q(const QString& valor) {
    return plat::ConnectionString::quoteValue(valor);
}

// Closes the shared layer's connection when it is open.
void CierraConexionCompartida() {
    std::shared_ptr<plat::Connection>& cnn = db::DB().gCnn();
    if (cnn->State() != plat::adStateClosed) cnn->Close();
}

// Errors of the registration that go on with the next step without a message:
// closing a closed connection, and the server-start failures that mean the
// server is already running.
bool ErrorSinMensaje(long numero) {
    return numero == plat::err::AdoObjectClosed || numero == -2147023840 || numero == 1056 || numero == 440 ||
           numero == 20480;
}

// A number as the runtime's Str writes it: a blank in front of a positive one.
QString NumeroConSigno(long numero) {
    return numero >= 0 ? QLatin1Char(' ') + QString::number(numero) : QString::number(numero);
}

int InformaFalloRegistro(const plat::RuntimeError& e) {
    if (ErrorSinMensaje(e.Number())) return plat::AnswerContinue;
    plat::Dialogs().MsgBox(QStringLiteral("SQL Server start failed.  ") + QLatin1Char('\r') +
                               QStringLiteral("SQL-DMO error:  ") + NumeroConSigno(e.Number()) + QLatin1Char(' ') +
                               e.Description(),
                           plat::mb::OKOnly);
    return 0;
}

// While a connection is registered, the database layer's offer to try
// again ("Desea Intentarlo Nuevamente") tries the typed connection again: it
// never asks for other parameters, so no second access dialog opens over the
// first and nothing but the typed connection can open.
class MismosParametros : public db::ParametrosConexion {
public:
    MismosParametros(const QString& servidor, const QString& dbName, const QString& usuario,
                     const QString& password, bool embebida)
        : servidor_(servidor), dbName_(dbName), usuario_(usuario), password_(password), embebida_(embebida),
          anterior_(db::DB_Dll::ParametrosConexionInstalados()) {
        db::DB_Dll::SetParametrosConexion(this);
    }
    ~MismosParametros() override { db::DB_Dll::SetParametrosConexion(anterior_); }
    MismosParametros(const MismosParametros&) = delete;
    MismosParametros& operator=(const MismosParametros&) = delete;

    bool PedirParametros(QString& servidor, QString& dbName, QString& usuario, QString& password,
                         int& plataforma) override {
        servidor = servidor_;
        dbName = dbName_;
        usuario = usuario_;
        password = password_;
        plataforma = embebida_ ? db::PlataformaEmbebida : db::PlataformaSQLServer;
        return true;
    }

private:
    QString servidor_, dbName_, usuario_, password_;
    bool embebida_;
    db::ParametrosConexion* anterior_;
};

}  // namespace

QString TextoConexionPrueba(const QString& servidor, const QString& dbName, const QString& usuario,
                            const QString& password, const QString& proveedor) {
    if (global::EsServidorEmbebido(servidor))
        return QStringLiteral("Provider=SQLite;Data Source=") + Q(dbName) + QStringLiteral(";User Id=") + Q(usuario) +
               QStringLiteral(";");
    return QStringLiteral("PROVIDER=") + Q(proveedor) + QStringLiteral(";") + QStringLiteral("Server=") + Q(servidor) +
           QStringLiteral(";") + QStringLiteral("Database =") + Q(dbName) + QStringLiteral(";") +
           QStringLiteral("UId=") + Q(usuario) + QStringLiteral(";") + QStringLiteral("Pwd=") + Q(password) +
           QStringLiteral(";");
}

bool ExisteBaseDeDatos(QString& Servidor, QString& Dbname, QString& Usuario, QString& Password, QString& Proveedor) {
    bool resultado = true;
    plat::RunSteps(
        {
            [&] { CierraConexionCompartida(); },
            [&] {
                db::DB().gCnn()->Open(TextoConexionPrueba(Servidor, Dbname, Usuario, Password, Proveedor), QString(),
                                      QString(), -1);
            },
            [&] {
                if (resultado) db::DB().gCnn()->Close();
            },
        },
        [&](const plat::RuntimeError&) {
            resultado = false;
            return plat::AnswerContinue;
        });
    return resultado;
}

QString ArgumentoRegistroOdbc(const QString& servidor, const QString& dbName) {
    return QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + dbName + QStringLiteral(";");
}

ResultadoRegistro RegistraConexion(const DatosRegistro& datos, const QString& rutaLista,
                                   const QString& carpetaAplicacion) {
    const QString servidor = datos.servidor.trimmed();
    const QString dbName = datos.dbName.trimmed();
    const QString usuario = datos.usuario.trimmed();
    const QString password = datos.password.trimmed();
    const bool embebida = global::EsServidorEmbebido(servidor);

    ResultadoRegistro resultado = ResultadoRegistro::SinConexion;
    bool detenido = false;
    bool conectadaDirecta = false;
    QString linea;

    auto detener = [&](ResultadoRegistro r) {
        resultado = r;
        detenido = true;
        throw plat::EndProcedure{};
    };
    auto agregaLinea = [&] {
        QString error;
        if (AgregaLineaBase(rutaLista, linea, &error)) {
            resultado = ResultadoRegistro::Registrada;
            return;
        }
        resultado = ResultadoRegistro::NoEscrita;
        plat::Dialogs().MsgBox(QStringLiteral("No se pudo agregar la conexion a ") + plat::os::LocalPath(rutaLista) +
                                   QStringLiteral(": ") + error,
                               plat::mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
    };

    plat::RunSteps(
        {
            [&] {
                const QString clave = ClaveConexion(dbName, servidor).trimmed();
                const ListaBases lista = LeeListaBases(rutaLista);
                for (const LineaBase& l : lista.lineas) {
                    if (l.clave.trimmed() != clave) continue;
                    plat::Dialogs().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                                           plat::mb::Information, QStringLiteral("Atencion"));
                    detener(ResultadoRegistro::YaExiste);
                }
            },
            [&] {
                QString motivo;
                const std::optional<QString> escrita = LineaRegistro(dbName, servidor, &motivo);
                if (!escrita) {
                    plat::Dialogs().MsgBox(QStringLiteral("No se puede registrar la conexion: ") + motivo,
                                           plat::mb::Exclamation, QStringLiteral("Atencion"));
                    detener(ResultadoRegistro::NoGuardable);
                }
                linea = *escrita;
            },
            [&] {
                // A database whose login and password are its own name. The
                // embedded database's name is a file path, kept as typed.
                QString s = servidor, base = embebida ? dbName : dbName.toUpper();
                QString login = base, clave = base;
                QString proveedor = QStringLiteral("SQLOLEDB");
                if (!ExisteBaseDeDatos(s, base, login, clave, proveedor)) return;
                conectadaDirecta = true;
                agregaLinea();
            },
            [&] {
                if (conectadaDirecta) return;
                db::DB_Dll& capa = db::DB();
                CierraConexionCompartida();
                capa.gServidor = servidor;
                capa.gUsuario = usuario;
                capa.gUserPassWord = password;
                capa.gDBName = dbName;
                const MismosParametros reintento(servidor, dbName, usuario, password, embebida);
                capa.OpenServerADODB(false, 3, QString(), true, true);
            },
            [&] {
                if (conectadaDirecta) return;
                db::DB_Dll& capa = db::DB();
                // Only the typed connection is registered: the layer must be
                // open, and open to that server and database.
                const bool abierta = capa.gOpenFlag && capa.gCnn()->State() != plat::adStateClosed;
                if (abierta && capa.gServidor.trimmed().compare(servidor, Qt::CaseInsensitive) == 0 &&
                    capa.gDBName.trimmed() == dbName) {
                    agregaLinea();
                    return;
                }
                plat::Dialogs().MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor +
                                           QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                                       plat::mb::Information, QStringLiteral("AVISO AL OPERADOR"));
                detener(ResultadoRegistro::SinConexion);
            },
        },
        InformaFalloRegistro);
    if (detenido) return resultado;

    // A failure from here on is reported and the next step runs.
    auto informaYSigue = [](const plat::RuntimeError& e) {
        InformaFalloRegistro(e);
        return plat::AnswerContinue;
    };
    plat::RunSteps(
        {
            [&] {
                const QString programa = plat::UtilityLibrary::AgregaBarra(carpetaAplicacion) + QStringLiteral("ODBC.exe");
                if (!global::ExisteArchivo(programa)) return;
                // The database just registered, whichever way it connected.
                if (plat::os::StartProgram(programa, {ArgumentoRegistroOdbc(servidor, dbName)}) == 0)
                    throw plat::RuntimeError(plat::err::FileNotFound,
                                             QStringLiteral("No se pudo ejecutar ") + plat::os::LocalPath(programa));
            },
            [&] { CierraConexionCompartida(); },
        },
        informaYSigue);
    return resultado;
}

}  // namespace acceso
