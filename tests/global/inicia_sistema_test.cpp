#include "global/inicia_sistema.h"

#include "global/configuracion.h"
#include "global/lookup_hooks.h"
#include "platform/ado/sql_trace.h"
#include "platform/utility/utility_library.h"

#include "base_global.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace global {
namespace {

using globaltest::BaseGlobalTest;
using globaltest::ReiniciaCapa;

// Keeps the connection string, the mask flag and the path it was given, and each path it was asked
// to generate queries for.
class LookupGrabado : public LookupEngineHooks {
public:
    void SetConnection(const QString& connString, bool usar, const QString& ruta) override {
        conexion = connString;
        usarMascaras = usar;
        rutaMascara = ruta;
    }
    void GeneraConsultas(const QString& ruta) override { generadas << ruta; }
    QString conexion, rutaMascara;
    bool usarMascaras = false;
    QStringList generadas;
};

// The access dialog: records what it was given and answers as told.
class AccesoGuionado : public db::ParametrosConexion {
public:
    // Records the four values shown to the operator. It refuses unless acepta is set. When it
    // accepts, it fills in the embedded server, the chosen file and "sa" with an empty password.
    bool PedirParametros(QString& servidor, QString& dbName, QString& usuario, QString& password, int&) override {
        pedidos << QStringList{servidor, dbName, usuario, password};
        if (!acepta) return false;
        servidor = "SQLITE";
        dbName = archivo;
        usuario = "sa";
        password = QString();
        return true;
    }
    bool acepta = false;
    QString archivo;
    QList<QStringList> pedidos;
};

class IniciaSistemaTest : public BaseGlobalTest {
protected:
    void SetUp() override {
        BaseGlobalTest::SetUp();
        // The statistics file is only created here; the start-up itself has to find and open it.
        estadisticas = testsupport::CreateSuiteDatabase(carpeta.path(), "ED_GKRWLDRFBMCZ.db");
        // gColorFondo becomes 255 only if the configuration was read, which later tests rely on.
        Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CFondo', '255')");
        Ejecuta("INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES ('M', 'T1', 'Reportes de Caja', 'CRPCAJA.EXE')");
        Ejecuta("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('sa', 'S', 'T1')");
        SetLookupEngineHooks(&lookup);
        db::DB_Dll::SetParametrosConexion(&acceso);
        // The exit hook counts calls, so a test can see that the start-up gave up.
        db::DB_Dll::SetSalidaPrograma([this] { ++salidas; });
        // The marker shows whether the start-up touched gCaja at all.
        gCaja = "sin tocar";
        gTimeOut = 0;
    }
    void TearDown() override {
        SetLookupEngineHooks(nullptr);
        db::DB_Dll::SetParametrosConexion(nullptr);
        db::DB_Dll::SetSalidaPrograma(nullptr);
        BaseGlobalTest::TearDown();
    }
    // The password holds "=" so that only the first "=" of each pair splits name from value.
    // @UsuarioLogeado is there to show that the login overrides it.
    QString Parametros() const {
        return "@Server=sqlite;@DbName=" + ruta +
               ";@Usuario=sa;@Password=x=y;@UsuarioLogeado=JUAN;@Caja=3;@ParametroAdicional=CFG_1;@Menu=Caja;";
    }
    void Inicia(const QString& parametros, bool permiteIni = false) {
        QString cadena;
        // The connection string starts empty, so IniciaSistema builds its own.
        IniciaSistema(permiteIni, parametros, cadena, 3);
    }
    void ValorEstadistico(const QString& valor) {
        testsupport::OpenSuiteConnection(estadisticas)
            ->Execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TimeOut', '" + valor + "')");
    }

    // Points the application folder at the temporary folder, where the INI and consultas.tsd are
    // looked for.
    ScopedEnv aplicacion{"CRP_APP_FOLDER", carpeta.path().toLocal8Bit()};
    QString estadisticas;
    LookupGrabado lookup;
    AccesoGuionado acceso;
    int salidas = 0;
};

TEST_F(IniciaSistemaTest, ArranqueCompletoSobreLaBaseEmbebida) {
    ValorEstadistico("90");
    Inicia(Parametros());

    db::DB_Dll& base = db::DB();
    ASSERT_TRUE(base.gOpenFlag);
    EXPECT_EQ(salidas, 0);
    EXPECT_TRUE(acceso.pedidos.isEmpty());
    EXPECT_EQ(base.gServidor, "sqlite");
    EXPECT_EQ(base.gDBName, ruta);
    EXPECT_EQ(base.gUserPassWord, "x=y");
    EXPECT_EQ(gUsuarioLogeado, "sa");  // the login, whatever @UsuarioLogeado said
    EXPECT_EQ(gCaja, "3");
    EXPECT_EQ(gParametroAdicional, "CFG_1");
    EXPECT_EQ(gMenu, "Caja");
    const QString esperada = plat::UtilityLibrary::NombreEquipo().toUpper() + "|" +
                             plat::UtilityLibrary::NombreUsuarioSistema().toUpper();
    // The workstation section is the computer and system user in upper case, joined by "|" and cut
    // to 50 characters.
    EXPECT_EQ(gSeccionPuesto, esperada.left(50));
    EXPECT_EQ(gFlatToolbars, 1);

    // Statistics database and time-out.
    EXPECT_TRUE(gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(gDBEstadisticas().gDBName, estadisticas);
    EXPECT_EQ(gDBEstadisticas().gUsuario, "ED_GKRWLDRFBMCZ");  // built-in default of CRP_STATS_LOGIN
    EXPECT_EQ(gTimeOut, 90);
    // The time-out read from the statistics database is applied to the main connection's commands.
    EXPECT_EQ(base.gCnn()->CommandTimeout(), 90);
    EXPECT_EQ(base.gCnn()->IsolationLevel(), 256);

    EXPECT_EQ(gCadenaODBC, "DSN=" + ruta + "; UID=sa; PWD=x=y");
    EXPECT_EQ(gUtilidades().RutaAplicacion, carpeta.path() + "/");
    EXPECT_EQ(lookup.conexion, base.gConnString);
    EXPECT_TRUE(lookup.usarMascaras);
    EXPECT_EQ(lookup.rutaMascara, carpeta.filePath("consultas.tsd"));
    // consultas.tsd did not exist, so the lookup engine is asked once to generate it.
    EXPECT_EQ(lookup.generadas, QStringList{carpeta.filePath("consultas.tsd")});
    EXPECT_EQ(gColorFondo, 255);  // the configuration was read

    const auto fila = Fila("SELECT Usuario, Formulario, Tarea, NombreUsuario FROM Control_Acceso");
    ASSERT_TRUE(fila.has_value());
    // The program comes from the menu row's process without ".EXE", and the task name is in upper
    // case. The user is upper-cased in the first column but kept as given in the last.
    EXPECT_EQ(*fila, QStringList({"SA", "CRPCAJA", "REPORTES DE CAJA", "sa"}));
    EXPECT_TRUE(dialogos.prompts().empty());
}

// An existing file, even an empty one, is not generated again.
TEST_F(IniciaSistemaTest, ConsultasExistentesNoSeRegeneran) {
    QFile f(carpeta.filePath("consultas.tsd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Inicia(Parametros());
    EXPECT_TRUE(lookup.generadas.isEmpty());
}

TEST_F(IniciaSistemaTest, TimeOutFaltanteSeGrabaEnCero) {
    Inicia(Parametros());
    // With no stored key, the time-out is 360. The key is added under TIMEOUT with "0" and group
    // BaseDeDatos.
    EXPECT_EQ(gTimeOut, 360);
    auto rs = testsupport::OpenSuiteConnection(estadisticas)
                  ->Execute("SELECT CLAVE, VALOR, GRUPO FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value().text(), "TIMEOUT");
    EXPECT_EQ(rs->Fields(1).Value().text(), "0");
    EXPECT_EQ(rs->Fields(2).Value().text(), "BaseDeDatos");
}

// The stored time-out read at start-up: 0 or no number is stored as 0 and
// gives 360; a number too large for the time-out leaves 360 and the stored value.
TEST_F(IniciaSistemaTest, TimeOutGuardadoSegunSuValor) {
    struct Caso {
        const char* guardado;
        qint16 timeOut;
        const char* queda;
    };
    const Caso casos[] = {{"0", 360, "0"}, {"abc", 360, "0"}, {"70000", 360, "70000"}, {"65536", 360, "65536"}};
    for (const Caso& c : casos) {
        auto est = testsupport::OpenSuiteConnection(estadisticas);
        est->Execute("DELETE FROM TA_CONFIGURACION");
        ValorEstadistico(c.guardado);
        // Each case resets the main layer and sets gTimeOut to 1, so the value checked comes from
        // this run alone.
        ReiniciaCapa(db::DB());
        gTimeOut = 1;
        Inicia(Parametros());
        EXPECT_EQ(gTimeOut, c.timeOut) << c.guardado;
        auto rs = est->Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'");
        ASSERT_FALSE(rs->Eof()) << c.guardado;
        EXPECT_EQ(rs->Fields(0).Value().text(), c.queda) << c.guardado;
    }
}

TEST_F(IniciaSistemaTest, SinBaseEstadisticaElTimeOutEs360) {
    // Without the statistics file, the main database still opens and the audit row is still
    // written.
    QFile::remove(estadisticas);
    Inicia(Parametros());
    EXPECT_TRUE(db::DB().gOpenFlag);
    EXPECT_FALSE(gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_EQ(Cuenta("Control_Acceso"), 1);
}

TEST_F(IniciaSistemaTest, SinParametrosPideAccesoYTerminaSiSeCancela) {
    Inicia(QString());
    ASSERT_EQ(acceso.pedidos.size(), 1);
    // No parameters at all: the dialog is shown four empty fields.
    EXPECT_EQ(acceso.pedidos[0], QStringList({"", "", "", ""}));
    // Refusing the dialog ends the program once, leaves gCaja at its default "1" and writes no
    // audit row.
    EXPECT_EQ(salidas, 1);
    EXPECT_EQ(gCaja, "1");
    EXPECT_TRUE(gUsuarioLogeado.isEmpty());
    EXPECT_EQ(Cuenta("Control_Acceso"), 0);
}

TEST_F(IniciaSistemaTest, ElDialogoDeAccesoAbreLaBase) {
    acceso.acepta = true;
    acceso.archivo = ruta;
    Inicia("@Server=SQLITE;@DbName=x;");  // no login: ask
    ASSERT_EQ(acceso.pedidos.size(), 1);
    // The server and database from the parameters are shown in the dialog. The missing login is
    // what makes the start-up ask.
    EXPECT_EQ(acceso.pedidos[0], QStringList({"SQLITE", "x", "", ""}));
    EXPECT_EQ(salidas, 0);
    EXPECT_TRUE(db::DB().gOpenFlag);
    EXPECT_EQ(Cuenta("Control_Acceso"), 1);
}

TEST_F(IniciaSistemaTest, LeeElIniDelPuesto) {
    const QString equipo = plat::UtilityLibrary::NombreEquipo().toUpper();
    const QString usuario = plat::UtilityLibrary::NombreUsuarioSistema().toUpper();
    QFile ini(carpeta.filePath("ZI000re.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The first section holds the workstation's settings. The one named after it with
    // "BaseDeDatos" added holds the server and database.
    ini.write(QString("[" + (equipo + "|" + usuario).left(50) + "]\r\nFlatToolbars=0\r\n[" + equipo + "|" + usuario +
                      "BaseDeDatos]\r\nServidor=SQLITE\r\nDbName=" + ruta + "\r\n")
                  .toUtf8());
    ini.close();
    // The login comes from the setting that replaces the built-in default.
    ScopedEnv login("CRP_INI_LOGIN", "sa");
    // The second argument allows the INI to be used when no parameters are given.
    Inicia(QString(), true);
    EXPECT_TRUE(acceso.pedidos.isEmpty());
    ASSERT_TRUE(db::DB().gOpenFlag);
    EXPECT_EQ(db::DB().gUsuario, "sa");
    // Neither the INI nor the parameters give a password, so this one comes from the start-up
    // itself.
    EXPECT_EQ(db::DB().gUserPassWord, "marlipo");
    EXPECT_EQ(gFlatToolbars, 0);
    EXPECT_EQ(gCaja, "1");
    EXPECT_EQ(Cuenta("Control_Acceso"), 1);
}

// The workstation's section may name the statement trace; the start-up's
// reads of the configuration and the access check go out with the first
// read, in one round trip.
TEST_F(IniciaSistemaTest, ElIniNombraLaTrazaYLasLecturasDelArranqueVanJuntas) {
    const QString traza = carpeta.filePath("sql.log");
    const QString equipo = plat::UtilityLibrary::NombreEquipo().toUpper();
    const QString usuario = plat::UtilityLibrary::NombreUsuarioSistema().toUpper();
    QFile ini(carpeta.filePath("ZI000re.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QString("[" + (equipo + "|" + usuario).left(50) + "]\r\nCRP_SQL_TRACE=" + traza + "\r\n").toUtf8());
    ini.close();
    ValorEstadistico("90");
    // The trace file is set to none on both sides of the start-up. That leaves the INI's
    // CRP_SQL_TRACE as the only source of the trace during Inicia.
    plat::SqlTrace::setFile(QString(), true);
    Inicia(Parametros());
    plat::SqlTrace::setFile(QString(), true);

    QFile f(traza);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList sentencias;
    // The seventh tab-separated field of each trace line holds the statement text.
    for (const QString& l : lineas) sentencias << l.section('\t', 6, 6);
    const QStringList anticipadas = LecturasDeArranque("sa");
    ASSERT_EQ(anticipadas.size(), 3);
    const auto junta = std::find_if(sentencias.begin(), sentencias.end(), [&](const QString& s) {
        return s.startsWith("SELECT TOP 1 * FROM ta_usuarios") && s.contains(anticipadas[0]) &&
               s.contains(anticipadas[1]) && s.contains(anticipadas[2]);
    });
    // The three early readings travel inside the user read as one statement, and none of them goes
    // out alone.
    EXPECT_NE(junta, sentencias.end()) << sentencias.join('\n').toStdString();
    for (const QString& a : anticipadas) EXPECT_FALSE(sentencias.contains(a)) << a.toStdString();
    // What the batch read reached its readers.
    EXPECT_EQ(gColorFondo, 255);
    const auto fila = Fila("SELECT Tarea FROM Control_Acceso");
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(*fila, QStringList{"REPORTES DE CAJA"});
}

TEST_F(IniciaSistemaTest, ConexionAbiertaSoloRepiteConfiguracionYAuditoria) {
    // With a connection already open, the new parameters are ignored. gCaja and the database stay
    // as they were, and only the configuration and the audit row are repeated.
    Conecta();
    Inicia("@Server=OTRO;@DbName=otra;@Usuario=u;@Caja=9;");
    EXPECT_EQ(gCaja, "sin tocar");
    EXPECT_EQ(db::DB().gDBName, ruta);
    EXPECT_EQ(gColorFondo, 255);
    EXPECT_EQ(Cuenta("Control_Acceso"), 1);
}

TEST_F(IniciaSistemaTest, ServidorOracleArmaLaCadena) {
    QString cadena;
    // A leading "#" marks an Oracle server. It is stripped from the server name and the provider
    // string is built from the other values.
    IniciaSistema(false, "@Server=#ORA1;@DbName=PROD;@usuario=u;@Password=p;", cadena, 3);
    EXPECT_EQ(cadena, "Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=p;");
    EXPECT_EQ(db::DB().gServidor, "ORA1");
    // No Oracle server answers here: the program ends.
    EXPECT_FALSE(db::DB().gOpenFlag);
    EXPECT_EQ(salidas, 1);
    // A connection string given by the caller is kept.
    cadena = "DSN=propia";
    // A connection string the caller already filled in is left as it is.
    IniciaSistema(false, "@Server=#ORA1;@DbName=PROD;@usuario=u;@Password=p;", cadena, 3);
    EXPECT_EQ(cadena, "DSN=propia");
}

TEST_F(IniciaSistemaTest, CredencialesEstadisticasDesdeAjustes) {
    // Both settings replace the statistics credentials the start-up would use otherwise.
    ScopedEnv login("CRP_STATS_LOGIN", "lector");
    ScopedEnv clave("CRP_STATS_PASSWORD", "otra");
    Inicia(Parametros());
    EXPECT_EQ(gDBEstadisticas().gUsuario, "lector");
    EXPECT_EQ(gDBEstadisticas().gUserPassWord, "otra");
}

TEST(AbreEstadisticasEmbebida, ArchivoHermano) {
    // The statistics file sits beside the main one and keeps its ending, or the lack of one.
    EXPECT_EQ(ArchivoEstadisticasEmbebido("/datos/gestion.db"), "/datos/ED_GKRWLDRFBMCZ.db");
    EXPECT_EQ(ArchivoEstadisticasEmbebido("/datos/gestion"), "/datos/ED_GKRWLDRFBMCZ");
    // The statistics login setting names the file.
    ScopedEnv login("CRP_STATS_LOGIN", "ESTADISTICAS");
    EXPECT_EQ(ArchivoEstadisticasEmbebido("/datos/gestion.db"), "/datos/ESTADISTICAS.db");
}

// The files crp-editor has opened beforehand are the ones the start-up opens.
TEST(BasesEmbebidasDeInicio, SoloParaElServidorEmbebidoConNombreDeBase) {
    const struct {
        const char* cadena;
        QStringList archivos;
    } casos[] = {
        {"@Server=SQLITE;@DbName=/datos/gestion.db;@Usuario=admin;", {"/datos/gestion.db", "/datos/ED_GKRWLDRFBMCZ.db"}},
        {"@Usuario=admin; @server = sqlite ; @DbName = /datos/gestion.db", {"/datos/gestion.db", "/datos/ED_GKRWLDRFBMCZ.db"}},
        {"@Server=tcp/SRV01:1433;@DbName=GESTION;@Usuario=sa;", {}},
        {"@Server=#ORCL;@DbName=GESTION;@Usuario=sa;", {}},
        {"@Server=SQLITE;@DbName= ;@Usuario=admin;", {}},
        {"", {}},
    };
    // Only the embedded server with a non-blank database name yields the two files. The names and
    // values may have any case or surrounding blanks, and every other string yields none.
    for (const auto& c : casos) EXPECT_EQ(BasesEmbebidasDeInicio(QString::fromUtf8(c.cadena)), c.archivos) << c.cadena;
}

}  // namespace
}  // namespace global
