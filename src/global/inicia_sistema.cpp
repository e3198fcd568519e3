/*
 * Brings the program up in a fixed order of steps run through plat::RunSteps. It finds the
 * application folder and takes the parameter string from the argument, the command line or the INI
 * file. It reads that string's keys into the shared database-layer instance db::DB() and into
 * globals, opens the main connection and then the statistics connection, sets up what needs a
 * database name, and finally runs the access audit. Steps wrapped in enBaseAbierta do nothing when
 * a connection was already open before the start-up, and steps wrapped in conNombreBase do nothing
 * while base.gDBName is empty.
 */
#include "global/inicia_sistema.h"

#include "db/db_dll.h"
#include "global/ajustes.h"
#include "global/configuracion.h"
#include "global/global_values.h"
#include "global/lanzamiento.h"
#include "global/lookup_hooks.h"
#include "global/parametros_inicio.h"
#include "global/verifica_acceso.h"
#include "platform/ado/ado_enums.h"
#include "platform/ado/read_cache.h"
#include "platform/ado/sql_trace.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <limits>

namespace global {

using plat::UtilityLibrary;

namespace {
const QString kArchivoIni = QStringLiteral("ZI000re.INI");
}  // namespace

bool EsServidorEmbebido(const QString& servidor) {
    return servidor.trimmed().compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0;
}

QString ArchivoEstadisticasEmbebido(const QString& archivoPrincipal) {
    const QFileInfo principal(plat::os::LocalPath(archivoPrincipal));
    // Named after the statistics login (the setting CRP_STATS_LOGIN).
    QString nombre = LoginEstadisticas();
    // suffix() is the text after the last dot: for a main file data/main.db and a statistics login
    // L the result is data/L.db, while a main file without an extension gives data/L.
    if (!principal.suffix().isEmpty()) nombre += QStringLiteral(".") + principal.suffix();
    return principal.dir().filePath(nombre);
}

QStringList BasesEmbebidasDeInicio(const QString& parametros) {
    const ParametrosInicio valores = LeeParametrosInicio(parametros);
    // The server is normalized before the test, so "tcp/SQLITE:0" also names the embedded
    // database; a blank database name gives no files even for that server.
    if (!EsServidorEmbebido(NormalizaServidor(valores.servidor)) || valores.dbName.trimmed().isEmpty()) return {};
    return {valores.dbName, ArchivoEstadisticasEmbebido(valores.dbName)};
}

QString LineaDeComandos() {
    QStringList argumentos = QCoreApplication::arguments();
    // Argument 0 is the program itself; the rest are joined with single blanks, so one argument
    // that held a blank reads the same as two arguments.
    if (!argumentos.isEmpty()) argumentos.removeFirst();
    return argumentos.join(u' ');
}

QStringList LecturasDeArranque(const QString& usuario) {
    QStringList lecturas = LecturasCargaCfgSistema(usuario);
    TratoAcceso trato = TratoAcceso::Normal;
    // MapeaPrograma may change trato; only a program left at TratoAcceso::Normal adds the rights
    // query for the mapped program name to the reads sent ahead.
    const QString programa = MapeaPrograma(db::DB_Dll::NombreEjecutable(), trato);
    if (trato == TratoAcceso::Normal) lecturas << ConsultaDerechos(usuario, programa);
    return lecturas;
}

void AbreEstadisticas() {
    db::DB_Dll& base = db::DB();
    db::DB_Dll& est = gDBEstadisticas();
    const QString nombreBase = QString::fromLatin1(kBaseEstadisticas);
    // gTimeOut is set to 360 before any step that can fail, so a statistics connection that does
    // not open still leaves a usable time-out.
    plat::RunSteps({
        [&] { gTimeOut = 360; },
        [&] {
            if (est.gCnn()->State() != plat::adStateClosed) est.gCnn()->Close();
        },
        [&] {
            est.gProveedor = base.pSQLOLEDB();
            est.gServidor = base.gServidor;
            // An embedded main database gets the sibling file from ArchivoEstadisticasEmbebido;
            // any other server uses the fixed statistics database name on the same server.
            est.gDBName = EsServidorEmbebido(base.gServidor) ? ArchivoEstadisticasEmbebido(base.gDBName) : nombreBase;
            est.gUsuario = LoginEstadisticas();
            est.gUserPassWord = PasswordEstadisticas();
        },
        [&] { est.OpenServerADODB(false, plat::adUseClient, QString(), true, false); },
        [&] {
            // A single file has no database to choose.
            if (est.gOpenFlag && !EsServidorEmbebido(est.gServidor)) est.gCnn()->setDefaultDatabase(nombreBase);
        },
        [&] {
            if (!est.gOpenFlag) return;
            // A number that does not fit the time-out overflows: the step is
            // skipped, the time-out stays 360 and the stored value is kept.
            const qint64 segundos = UtilityLibrary::ValorEntero(CfgTS(QStringLiteral("TimeOut")));
            // The value must fit the 16-bit gTimeOut: "40000" is above 32767 and raises Overflow
            // before gTimeOut changes.
            if (segundos < std::numeric_limits<qint16>::min() || segundos > std::numeric_limits<qint16>::max())
                plat::raise(plat::err::Overflow);
            gTimeOut = static_cast<qint16>(segundos);
            // A stored zero is written back as 0 in the "BaseDeDatos" section; the next step
            // replaces the in-memory zero with 360, which IniciaSistema later hands to the main
            // connection as its command time-out.
            if (gTimeOut == 0)
                GrabaCfgTS(QStringLiteral("TimeOut"), plat::Variant(0), QString(), false, QStringLiteral("BaseDeDatos"),
                           true);
        },
        [&] {
            if (gTimeOut == 0) gTimeOut = 360;
        },
    });
}

void IniciaSistema(bool permiteIni, const QString& parametros, QString& cadenaConexion, long cursorLocation) {
    db::DB_Dll& base = db::DB();
    QString carpeta;
    QString cadena;
    QString equipo;
    QString usuarioSistema;
    // Filled in step 7 from base.gOpenFlag; while it is true the steps wrapped by enBaseAbierta do
    // nothing, so an open connection keeps its server, database and login.
    bool yaAbierta = false;
    ParametrosInicio valores;
    const QString rutaConsultas = QStringLiteral("consultas.tsd");

    // The wrapper captures yaAbierta by reference and tests it when the step runs, not when the
    // list is built, so it sees the value step 7 stores.
    auto enBaseAbierta = [&](plat::Step paso) -> plat::Step {
        return [&yaAbierta, paso = std::move(paso)] {
            if (!yaAbierta) paso();
        };
    };
    auto conNombreBase = [&](plat::Step paso) -> plat::Step {
        return [&base, paso = std::move(paso)] {
            if (!base.gDBName.isEmpty()) paso();
        };
    };

    // An identical read is sent once during the start-up (see ReadCache):
    // the administrator's row, the configuration.
    const plat::ReadCache lecturasDeArranque;
    plat::RunSteps(
        {
            // 1. Application folder and help file.
            [&] {
                carpeta = UtilityLibrary::AgregaBarra(plat::os::ProgramFolder());
                gRutaAplicacion = carpeta;
                gArchivoAyuda = carpeta + plat::os::LocalPath(QStringLiteral("htmlhelp\\koruvalmax.chm"));
            },
            // 2. Colours.
            [&] {
                gColorLetra = 0;
                gColorFondo = 0xFFFFFF;
            },
            // 3. The parameter string.
            [&] { cadena = !parametros.isEmpty() ? parametros : LineaDeComandos(); },
            [&] {
                equipo = UtilityLibrary::NombreEquipo().toUpper();
                usuarioSistema = UtilityLibrary::NombreUsuarioSistema().toUpper();
            },
            // 4. INI fallback.
            [&] {
                // Only a blank parameter string with permiteIni set reads the INI; a string from
                // the caller or the command line is used as it is.
                if (!cadena.trimmed().isEmpty() || !permiteIni) return;
                // For workstation PC1 and system user U1 the section is "PC1|U1BaseDeDatos", with
                // no separator before "BaseDeDatos".
                const QString seccion = equipo + QStringLiteral("|") + usuarioSistema + QStringLiteral("BaseDeDatos");
                auto lee = [&](const char* clave, const QString& porDefecto) {
                    return UtilityLibrary::LeeIni(kArchivoIni, seccion, QLatin1String(clave), porDefecto);
                };
                const QString servidor = lee("Servidor", QString());
                const QString dbName = lee("DbName", QString());
                // Login and password are kept encoded in the file; the default is encoded too, so
                // a missing key decodes back to the built-in default.
                const QString usuario = UtilityLibrary::DecodificaTexto(
                    lee("Usuario", UtilityLibrary::CodificaTexto(LoginIniPorDefecto())));
                const QString password = UtilityLibrary::DecodificaTexto(
                    lee("UserPassWord", UtilityLibrary::CodificaTexto(PasswordIniPorDefecto())));
                auto sinBarras = [](const QString& t) { return UtilityLibrary::ReemplazaTexto(t, QStringLiteral("|")); };
                // The result has the same "@Key=value;" form as a command line, so step 8 reads it
                // like any other parameter string.
                cadena = CadenaDesdeIni(sinBarras(servidor), sinBarras(dbName), sinBarras(usuario), sinBarras(password));
            },
            // 5. The workstation's section.
            [&] {
                gSeccionPuesto = equipo + QStringLiteral("|") + usuarioSistema;
                // The length is tested on the trimmed text but the cut is made on the untrimmed
                // text, keeping its first 50 characters.
                if (gSeccionPuesto.trimmed().size() > 50) gSeccionPuesto = gSeccionPuesto.left(50);
            },
            // 6. Toolbar style.
            [&] {
                gFlatToolbars = UtilityLibrary::ValorNumerico(
                    UtilityLibrary::LeeIni(kArchivoIni, gSeccionPuesto, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
            },
            // The statement trace a workstation's section may name (the
            // environment's CRP_SQL_TRACE, when set, wins), before the first
            // round trip.
            [&] {
                const QString traza =
                    UtilityLibrary::LeeIni(kArchivoIni, gSeccionPuesto, QStringLiteral("CRP_SQL_TRACE"), QString());
                if (!traza.trimmed().isEmpty()) plat::SqlTrace::setFile(plat::os::LocalPath(traza.trimmed()));
            },
            // 7. A connection already open keeps its values.
            [&] { yaAbierta = base.gOpenFlag; },
            // 8. The keys of the parameter string.
            enBaseAbierta([&] {
                valores = LeeParametrosInicio(cadena);
                gParametroAdicional = valores.parametroAdicional;
                gMenu = valores.menu;
                gUsuarioLogeado = valores.usuarioLogeado;
                gCaja = valores.caja;
            }),
            // 9. Oracle server.
            enBaseAbierta([&] {
                // The "#" is removed before step 10 normalizes the server; a connection string the
                // caller already passed is kept instead of the built one.
                if (!valores.servidor.startsWith(u'#')) return;
                valores.servidor.remove(0, 1);
                if (cadenaConexion.isEmpty())
                    cadenaConexion = CadenaOracle(valores.dbName, valores.usuario, valores.password);
            }),
            // 10. Connect (asking through the access dialog when server or login are missing).
            enBaseAbierta([&] {
                base.gUsuario = valores.usuario;
                base.gDBName = valores.dbName;
                base.gUserPassWord = valores.password;
                // NormalizaServidor leaves the bare server name that EsServidorEmbebido and
                // AbreEstadisticas test later.
                base.gServidor = NormalizaServidor(valores.servidor);
            }),
            // The reads of the configuration and the access check go out
            // with the connection's first read.
            enBaseAbierta([&] { base.AnticipaLecturas(LecturasDeArranque(valores.usuario)); }),
            enBaseAbierta([&] {
                // A blank server or login makes pide true, which asks through the access dialog;
                // the main window passes 3 as cursorLocation.
                const bool pide = valores.servidor.trimmed().isEmpty() || valores.usuario.trimmed().isEmpty();
                base.OpenServerADODB(pide, cursorLocation, cadenaConexion, true, true);
            }),
            // 11. Nothing opened: the program ends.
            enBaseAbierta([&] {
                if (base.gOpenFlag) return;
                db::DB_Dll::SalirDelPrograma();
                // Thrown so that no later step, such as AbreEstadisticas or setCommandTimeout,
                // runs against a connection that did not open.
                throw plat::EndProcedure{};
            }),
            enBaseAbierta([&] { AbreEstadisticas(); }),
            enBaseAbierta([&] { gUsuarioLogeado = base.gUsuario; }),
            enBaseAbierta([&] { base.gCnn()->setCommandTimeout(gTimeOut); }),
            enBaseAbierta([&] { base.gCnn()->setIsolationLevel(plat::adXactReadUncommitted); }),
            // A connection already open: the same reads go out with the next one.
            [&] {
                // valores was never read on this path, so the login comes from the open
                // connection.
                if (yaAbierta) base.AnticipaLecturas(LecturasDeArranque(base.gUsuario));
            },
            // 12. Values that need the database name.
            conNombreBase([&] {
                gCadenaODBC = QStringLiteral("DSN=") + base.gDBName + QStringLiteral("; UID=") + base.gUsuario +
                              QStringLiteral("; PWD=") + base.gUserPassWord;
            }),
            conNombreBase([&] { gUtilidades().RutaAplicacion = carpeta; }),
            conNombreBase([&] {
                // The embedded database is a single file with no database to choose, so only other
                // servers get a default database, here and again after the lookup step.
                if (!EsServidorEmbebido(base.gServidor)) base.gCnn()->setDefaultDatabase(base.gDBName);
            }),
            conNombreBase([&] {
                const QString ruta = UtilityLibrary::AgregaBarra(plat::os::ProgramFolder()) + rutaConsultas;
                LookupEngine().SetConnection(base.gConnString, true, ruta);
                // GeneraConsultas runs only when the file cannot be opened for reading; with the
                // default hooks nothing is written, so the test repeats at every start.
                if (!ExisteArchivo(ruta)) LookupEngine().GeneraConsultas(ruta);
            }),
            conNombreBase([&] {
                if (!EsServidorEmbebido(base.gServidor)) base.gCnn()->setDefaultDatabase(base.gDBName);
            }),
            conNombreBase([&] { CargaCfgSistema(carpeta); }),
            // 13. Access audit.
            [&] { VerificaAcceso(QString()); },
        },
        // An invalid argument is passed over; any other failure ends the start-up silently.
        [](const plat::RuntimeError& e) {
            return e.Number() == plat::err::InvalidProcedureCall ? plat::AnswerContinue : 0;
        });
}

}  // namespace global
