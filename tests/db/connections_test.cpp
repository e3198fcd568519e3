/*
 * Exercises the shared database layer returned by db::DB(): building connection strings for each
 * platform, opening with and without the access dialog, the connection error message and its
 * Yes/No retry, reconnecting, and opening local files. The access dialog is supplied by
 * ParametrosGuionados, and message and file prompts come from scripted dialogs whose recorded
 * prompts the tests inspect. The embedded-database fixture opens a temporary database before each
 * test. CierraAlPreguntar and EscenificaRechazo stage a provider refusal on an open connection,
 * which holds until a prompt closes the connection.
 */
#include "db/db_dll.h"
#include "db_test_support.h"

#include "platform/os/os_services.h"
#include "platform/dialogs/scripted_dialogs.h"

#include <QFile>
#include <gtest/gtest.h>

using dbtest::ParametrosGuionados;

namespace {

// A connection string whose provider does not exist: opening it fails at
// once and leaves the provider's error in the connection's error list.
const QString kSinProveedor = QStringLiteral("Provider=Ninguno;Data Source=x");

// capa refers to the same layer object in every test, so it is reset both before and after each
// test; otherwise one test's globals would leak into the next. dialogs queues the answers for
// message and file prompts, and the tests read from it the prompts the layer raised.
class Connections : public ::testing::Test {
protected:
    db::DB_Dll& capa = db::DB();
    plat::ScriptedDialogs dialogs;
    void SetUp() override { dbtest::ReiniciaCapa(capa); }
    void TearDown() override { dbtest::ReiniciaCapa(capa); }
};

}  // namespace

// Each case sets the five inputs and gives the expected string. A server containing '#' selects
// Oracle, which drops the server and gExtended. "sqlite" matches in any letter case and with
// surrounding blanks, and its string drops the password and gExtended. A value containing ';' is
// wrapped in double quotes, a value containing a double quote is wrapped in single quotes, and a
// value containing a single quote is wrapped in double quotes.
TEST_F(Connections, BuiltConnectionStrings) {
    struct Case {
        QString servidor, dbName, usuario, password, extended, esperado;
    };
    const Case cases[] = {
        {"SRV01\\INST", "GESTION", "sa", "clave", "",
         "PROVIDER=SQLOLEDB;Server=SRV01\\INST;Database =GESTION;UId=sa;Pwd=clave;"},
        {"SRV01", "GESTION", "sa", "", "Application Name=Caja;",
         "PROVIDER=SQLOLEDB;Server=SRV01;Database =GESTION;UId=sa;Pwd=;Application Name=Caja;"},
        // Oracle: the server is not part of the string, nor gExtended.
        {"#SRV01", "GESTION", "sa", "clave", "X=1;",
         "Provider=OraOLEDB.Oracle.1;Data Source=GESTION;User Id=sa;Password=clave;"},
        {"ORA#1", "GESTION", "sa", "clave", "", "Provider=OraOLEDB.Oracle.1;Data Source=GESTION;User Id=sa;Password=clave;"},
        // The embedded database.
        {"sqlite", "/srv/caja/suite.db", "CAJERO", "ignorada", "X=1;", "Provider=SQLite;Data Source=/srv/caja/suite.db;User Id=CAJERO;"},
        {" SQLite ", "suite.db", "CAJERO", "", "", "Provider=SQLite;Data Source=suite.db;User Id=CAJERO;"},
        // Values that would change other keys are quoted.
        {"SRV01", "GESTION", "sa", "a;Database=otra", "",
         "PROVIDER=SQLOLEDB;Server=SRV01;Database =GESTION;UId=sa;Pwd=\"a;Database=otra\";"},
        {"SRV01", "GESTION", "sa", "di\"jo", "", "PROVIDER=SQLOLEDB;Server=SRV01;Database =GESTION;UId=sa;Pwd='di\"jo';"},
        {"#SRV01", "GESTION", "o'neil", "x", "", "Provider=OraOLEDB.Oracle.1;Data Source=GESTION;User Id=\"o'neil\";Password=x;"},
    };
    for (const Case& c : cases) {
        // The trace puts the expected string into any failure message, so a failing case can be
        // identified.
        SCOPED_TRACE(c.esperado.toStdString());
        capa.gServidor = c.servidor;
        capa.gDBName = c.dbName;
        capa.gUsuario = c.usuario;
        capa.gUserPassWord = c.password;
        capa.gExtended = c.extended;
        capa.gProveedor = "OraOLEDB.Oracle.1";  // the SQL Server string names its provider whatever this holds
        capa.ArmarCadenaConexion();
        EXPECT_EQ(capa.gConnString, c.esperado);
    }
}

TEST_F(Connections, ProviderNames) {
    EXPECT_EQ(capa.pSQLOLEDB(), "SQLOLEDB");
    EXPECT_EQ(capa.pJETOLEDB40(), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(capa.pJETOLEDB35(), "Microsoft.Jet.OLEDB.3.51");
}

// The dialog is cancelled before anything is opened, so kSinProveedor is never used. The layer
// must stay closed, keep SQLOLEDB as its provider and show no message. The dialog must have been
// prefilled with the current globals and the SQL Server platform, since the server carries no '#'.
TEST_F(Connections, CancellingTheAccessDialogTouchesNoConnection) {
    ParametrosGuionados parametros;
    parametros.cancela();
    capa.gServidor = "SRV01";
    capa.gDBName = "GESTION";
    capa.gUsuario = "sa";
    capa.gUserPassWord = "clave";
    capa.OpenServerADODB(true, 3, kSinProveedor);
    EXPECT_FALSE(capa.gOpenFlag);
    EXPECT_EQ(capa.gProveedor, "SQLOLEDB");
    EXPECT_TRUE(capa.gCnn()->ConnectionString().isEmpty());  // never opened
    EXPECT_TRUE(dialogs.prompts().empty());
    ASSERT_EQ(parametros.prellenados.size(), 1u);
    const auto& p = parametros.prellenados[0];
    EXPECT_EQ(p.servidor, "SRV01");
    EXPECT_EQ(p.dbName, "GESTION");
    EXPECT_EQ(p.usuario, "sa");
    EXPECT_EQ(p.password, "clave");
    EXPECT_EQ(p.plataforma, db::PlataformaSQLServer);
}

// No ParametrosGuionados is alive in this test, so no access dialog is registered. Asking for
// parameters must then behave as a cancel.
TEST_F(Connections, NoAccessDialogInstalledCountsAsCancelled) {
    capa.OpenServerADODB(true);
    EXPECT_FALSE(capa.gOpenFlag);
}

// When the first argument is false, the given string goes verbatim into gConnString and onto the
// connection, together with cursor location 3. Opening it fails because of the unknown provider.
TEST_F(Connections, AGivenConnectionStringIsOpenedAsItIs) {
    capa.gServidor = "SRV01";
    capa.OpenServerADODB(false, 3, kSinProveedor, true, false);
    EXPECT_EQ(capa.gConnString, kSinProveedor);
    EXPECT_EQ(capa.gCnn()->ConnectionString(), kSinProveedor);
    EXPECT_EQ(capa.gCnn()->CursorLocation(), 3);
    EXPECT_FALSE(capa.gOpenFlag);
    EXPECT_TRUE(dialogs.prompts().empty());  // MuestraError false: no message
}

// Choosing Oracle in the dialog prefixes the server with '#' when it lacks one (ORA1 becomes
// #ORA1) and leaves a server that already has it unchanged. When the layer asks, the string passed
// in is replaced by one rebuilt from the dialog's values.
TEST_F(Connections, AskingRebuildsTheStringFromTheDialog) {
    ParametrosGuionados parametros;
    parametros.acepta({"ORA1", "GESTION", "sa", "clave", db::PlataformaOracle});
    capa.OpenServerADODB(true, 3, kSinProveedor, true, false);
    EXPECT_EQ(capa.gServidor, "#ORA1");
    EXPECT_EQ(capa.gProveedor, "OraOLEDB.Oracle.1");
    EXPECT_EQ(capa.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=GESTION;User Id=sa;Password=clave;");

    // Oracle again for a server that already has its mark; then SQL Server.
    parametros.acepta({"#ORA1", "GESTION", "sa", "clave", db::PlataformaOracle});
    capa.OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(capa.gServidor, "#ORA1");
    parametros.acepta({"SRV01", "GESTION", "sa", "clave", db::PlataformaSQLServer});
    capa.OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(capa.gProveedor, "SQLOLEDB");
    EXPECT_EQ(capa.gConnString, "PROVIDER=SQLOLEDB;Server=SRV01;Database =GESTION;UId=sa;Pwd=clave;");

    // The embedded database's entry names its server, whatever the box held.
    parametros.acepta({"ORA1", "/datos/caja.db", "sa", "", db::PlataformaEmbebida});
    capa.OpenServerADODB(true, 3, QString(), true, false);
    EXPECT_EQ(capa.gServidor, "SQLITE");
    EXPECT_EQ(capa.gProveedor, "SQLite");
    EXPECT_EQ(capa.gConnString, "Provider=SQLite;Data Source=/datos/caja.db;User Id=sa;");
}

// Answering No ends the attempt after exactly one message. The server and the user name are
// inserted into the advice lines, and the text is built from the connection's first error item and
// the executable's name.
TEST_F(Connections, ConnectionErrorMessageAndNo) {
    capa.gServidor = "SRV01";
    capa.gUsuario = "sa";
    dialogs.answerMessage(plat::mb::No);
    capa.OpenServerADODB(false, 3, kSinProveedor);
    EXPECT_FALSE(capa.gOpenFlag);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    const plat::Prompt& p = dialogs.prompts()[0];
    EXPECT_EQ(p.title, " Error de Conexion a Base de Datos");
    EXPECT_EQ(p.style, plat::mb::YesNo + plat::mb::Critical);

    // The count is asserted first, so an empty error list stops the test instead of Item(0)
    // reading an entry that does not exist.
    ASSERT_GT(capa.gCnn()->errors().Count(), 0);
    const plat::ErrorItem& e = capa.gCnn()->errors().Item(0);
    const QString esperado =
        " Estado de Sql: " + e.SQLState + "\rNumero de Error: " + QString::number(e.Number) +
        "\rDescripcion: " + e.Description + "\rCodigo Nativo: " + QString::number(e.NativeError) +
        "\r\r\nNombre de Proceso: " + plat::os::ExecutableName() +
        "\r\r\n\r\n1. Verifique el Usuario, contraseña y base de datos\r\n"
        "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, por ejemplo : "
        "SRV01\\KORUVAL\r\n3. Verifique si el inicio de sesion para el usuario sa existe\r\n\r\n\r\n"
        " - Desea Intentarlo Nuevamente??? ";
    EXPECT_EQ(p.text, esperado);
    EXPECT_EQ(e.Number, 3706);
}

// Answering Yes opens the access dialog once. The scripted dialog cancels, which ends the
// operation without a second message.
TEST_F(Connections, YesAsksForTheParametersAgain) {
    ParametrosGuionados parametros;
    parametros.cancela();
    capa.gServidor = "SRV01";
    dialogs.answerMessage(plat::mb::Yes);
    capa.OpenServerADODB(false, 3, kSinProveedor);
    EXPECT_EQ(parametros.prellenados.size(), 1u);
    EXPECT_EQ(capa.gCnn()->errors().Count(), 0);  // cleared before asking
    EXPECT_FALSE(capa.gOpenFlag);
    EXPECT_EQ(dialogs.prompts().size(), 1u);
}

// ---- On the embedded database -------------------------------------------------------

namespace {

// base is constructed after the parent's members. SetUp resets the layer and then opens it on the
// temporary database, and the ASSERT stops the test if that database did not open.
class ConnectionsEmbedded : public Connections {
protected:
    dbtest::BaseTemporal base;
    void SetUp() override {
        Connections::SetUp();
        ASSERT_TRUE(base.Abre(capa));
    }
};

}  // namespace

TEST_F(ConnectionsEmbedded, AdministratorFromTheUsersTable) {
    dbtest::BaseTemporal::Ejecuta(capa, {"CREATE TABLE TA_USUARIOS (nombre varchar(20), Administrador varchar(5))"});
    // ' 1' counts as an administrator just as '1' does. The values '0', '-1', 'x' and NULL do not.
    const std::pair<QString, bool> casos[] = {
        {"'1'", true}, {"'0'", false}, {"'-1'", false}, {"'x'", false}, {"NULL", false}, {"' 1'", true},
    };
    for (const auto& [valor, esAdmin] : casos) {
        SCOPED_TRACE(valor.toStdString());
        dbtest::BaseTemporal::Ejecuta(capa, {"DELETE FROM TA_USUARIOS",
                                             "INSERT INTO TA_USUARIOS VALUES (' cajero ', " + valor + ")"});
        // The flag is set to the opposite of the expected result, so each case proves it was
        // written. The errors are cleared so that the previous case's entries cannot affect this
        // one.
        capa.gEsAdmin = !esAdmin;
        capa.gCnn()->errors().Clear();
        // The connection is open: the one automatic retry closes and reopens it.
        capa.OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_TRUE(capa.gOpenFlag);
        EXPECT_EQ(capa.gEsAdmin, esAdmin);
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(ConnectionsEmbedded, AdministratorWithoutReadingTheUsersTable) {
    dbtest::BaseTemporal::Ejecuta(capa, {"CREATE TABLE TA_USUARIOS (nombre varchar(20), Administrador varchar(5))"});
    // The sink is attached before the reopenings, so any read of the users table would show up in
    // the returned list.
    auto enviadas = dbtest::RegistraSentencias(*capa.gCnn());
    capa.gCnn()->Close();
    capa.gEsAdmin = false;
    capa.OpenServerADODB(false, 3, QString(), true, false);  // MuestraError false
    EXPECT_TRUE(capa.gEsAdmin);
    capa.gCnn()->Close();
    capa.gEsAdmin = false;
    capa.OpenServerADODB(false, 3, QString(), false, true);  // ValidaAdmin false
    EXPECT_TRUE(capa.gEsAdmin);
    EXPECT_TRUE(enviadas->isEmpty());

    // A blank database name leaves the flag as it was.
    capa.gCnn()->Close();
    capa.gDBName = " ";
    capa.gEsAdmin = false;
    // gDBName is blank, so the string is passed in explicitly. The open succeeds while the
    // administrator flag stays false.
    capa.OpenServerADODB(false, 3, "Provider=SQLite;Data Source=" + base.ruta, true, true);
    EXPECT_TRUE(capa.gOpenFlag);
    EXPECT_FALSE(capa.gEsAdmin);
    EXPECT_TRUE(enviadas->isEmpty());
}

// The first open fails on a missing file, and the Yes answer brings up the dialog prefilled with
// that path. The accepted values name server SQLITE, so the SQLite string is built even though SQL
// Server is the chosen platform. Only one message appears because the second attempt opens.
TEST_F(ConnectionsEmbedded, YesRetriesWithTheNewParameters) {
    ParametrosGuionados parametros;
    parametros.acepta({"SQLITE", base.ruta, "CAJERO", "", db::PlataformaSQLServer});
    capa.gCnn()->Close();
    capa.gDBName = base.carpeta.path() + "/no_existe.db";
    dialogs.answerMessage(plat::mb::Yes);
    capa.OpenServerADODB();
    EXPECT_TRUE(capa.gOpenFlag);
    EXPECT_EQ(capa.gCnn()->State(), plat::adStateOpen);
    EXPECT_EQ(capa.gConnString, "Provider=SQLite;Data Source=" + base.ruta + ";User Id=CAJERO;");
    ASSERT_EQ(parametros.prellenados.size(), 1u);
    EXPECT_EQ(parametros.prellenados[0].dbName, base.carpeta.path() + "/no_existe.db");
    EXPECT_EQ(dialogs.prompts().size(), 1u);
}

// The reconnect must reopen the closed connection, leave its command timeout at 5 and show no
// prompt.
TEST_F(ConnectionsEmbedded, ReconnectingAClosedConnection) {
    capa.gCnn()->Close();
    capa.ReintentaConectar();
    EXPECT_TRUE(capa.gOpenFlag);
    EXPECT_EQ(capa.gCnn()->State(), plat::adStateOpen);
    EXPECT_EQ(capa.gCnn()->CommandTimeout(), 5);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(ConnectionsEmbedded, ReconnectingToAFileThatIsGoneEndsQuietly) {
    capa.gCnn()->Close();
    ASSERT_TRUE(QFile::remove(base.ruta));
    capa.ReintentaConectar();  // the provider's unspecified failure
    EXPECT_FALSE(capa.gOpenFlag);
    EXPECT_TRUE(dialogs.prompts().empty());
}

// An unknown provider is not the quiet case, so the operator is asked. Retry leads to a second
// prompt and Abort then ends the loop, giving two prompts in total.
TEST_F(ConnectionsEmbedded, ReconnectingFailuresOfAnotherKindAskTheOperator) {
    capa.gCnn()->Close();
    capa.gCnn()->setConnectionString(kSinProveedor);
    dialogs.answerMessage(plat::mb::Retry).answerMessage(plat::mb::Abort);
    capa.ReintentaConectar();
    EXPECT_FALSE(capa.gOpenFlag);
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_TRUE(dialogs.prompts()[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
}

TEST_F(ConnectionsEmbedded, OpenLocalChoosesTheFileWhenNoneIsNamed) {
    // gCnn() is replaced with a brand-new connection, so the test does not start from the
    // fixture's open one. The empty gDBName then makes the layer ask for a file.
    capa.gCnn() = std::make_shared<plat::Connection>();
    capa.gDBName.clear();
    capa.gProveedor = "SQLite";
    capa.gOpenFlag = false;
    dialogs.answerFile(base.ruta);
    capa.OpenLocalADODB();
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].kind, plat::Prompt::Kind::Open);
    EXPECT_EQ(dialogs.prompts()[0].title, "Buscar Base de Datos");
    EXPECT_EQ(dialogs.prompts()[0].text, "Base de Datos de Microsoft Access |*.MDB");
    EXPECT_EQ(capa.gDBName, base.ruta);
    // The local string uses its own layout ("PROVIDER=" and "Data Source =") and takes the user
    // from the fixture's gUsuario, CAJERO.
    EXPECT_EQ(capa.gConnString, "PROVIDER=SQLite;Data Source =" + base.ruta + ";User Id=CAJERO;Password=;");
    EXPECT_EQ(capa.gCnn()->State(), plat::adStateOpen);
    EXPECT_FALSE(capa.gOpenFlag);  // not this operation's flag
}

// Cancelling the file dialog must leave the new connection's string empty. In the second part,
// "UId" and "Pwd" are the key names written into the string, as the last check shows.
TEST_F(ConnectionsEmbedded, OpenLocalCancelledOrFailing) {
    capa.gCnn() = std::make_shared<plat::Connection>();
    capa.gDBName.clear();
    dialogs.cancelFile();
    capa.OpenLocalADODB();
    EXPECT_TRUE(capa.gCnn()->ConnectionString().isEmpty());  // nothing opened

    // A failure that offers no other attempt: number, two blanks, description.
    capa.gDBName = base.carpeta.path() + "/no_existe.db";
    capa.gProveedor = "SQLite";
    // The prompts are cleared so that only this attempt's message is counted.
    dialogs.clearPrompts();
    capa.OpenLocalADODB(QString(), "UId", "Pwd");
    EXPECT_EQ(capa.gCnn()->State(), plat::adStateClosed);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].style, plat::mb::Critical);
    EXPECT_TRUE(dialogs.prompts()[0].text.startsWith(QString::number(plat::err::ProviderFailure) + "  Cannot open"))
        << dialogs.prompts()[0].text.toStdString();
    EXPECT_EQ(capa.gCnn()->ConnectionString(), "PROVIDER=SQLite;Data Source =" + capa.gDBName + ";UId=CAJERO;Pwd=;");
}

// ---- Local files: a file or a password the provider refuses ----------------------------

namespace {

// The provider's refusal is staged on an open connection: opening it again
// fails with 3705 before its error list is touched, so every attempt meets
// the staged entry (SQLState 3024, 3031, ...) until a dialog closes the
// connection, after which the next attempt opens for real.
class CierraAlPreguntar : public plat::ScriptedDialogs {
public:
    // Closes the connection before each input or file prompt and then answers as the scripted
    // dialogs would. Closing ends the staged refusal, so the attempt after the prompt opens for
    // real.
    explicit CierraAlPreguntar(plat::Connection& cnn) : cnn_(cnn) {}
    plat::InputBoxResult InputBox(const QString& prompt, const QString& title, const QString& def) override {
        Cierra();
        return ScriptedDialogs::InputBox(prompt, title, def);
    }
    plat::FileDialogResult OpenFile(const QString& title, const QString& filter, const QString& folder) override {
        Cierra();
        return ScriptedDialogs::OpenFile(title, filter, folder);
    }

private:
    // Closes only an open connection, so later prompts do not close it a second time.
    void Cierra() {
        if (cnn_.State() == plat::adStateOpen) cnn_.Close();
    }
    // Held by reference: the connection must outlive this object. The tests pass the layer's
    // shared connection.
    plat::Connection& cnn_;
};

// Adds one error entry to the connection's list with the given SQLState. The cases below show that
// the layer chooses its prompt by that SQLState.
void EscenificaRechazo(db::DB_Dll& capa, const QString& estado) {
    plat::ErrorItem e;
    e.Number = -2147217843;
    e.SQLState = estado;
    e.Description = "Rechazado por el proveedor";
    capa.gCnn()->errors().Add(e);
}

}  // namespace

// SQLState 3031 brings up the password prompt. The answer "se;creta" contains ';', so it is
// appended to the string in double quotes. The other states bring up the file dialog: gDBName
// points to a missing .mdb file, and the answer restores base.ruta.
TEST_F(ConnectionsEmbedded, OpenLocalAsksAgainForWhatTheProviderRefused) {
    struct Caso {
        QString estado;
        plat::Prompt::Kind pregunta;
        QString titulo, texto;
        QString cadena;  // the connection string that opened, after the data source
    };
    const QString inicio = "PROVIDER=SQLite;Data Source =" + base.ruta + ";User Id=CAJERO;Password=;";
    const Caso casos[] = {
        {"3031", plat::Prompt::Kind::Input, "Password Access", "ingrese el password:",
         inicio + " Jet OLEDB:Database Password=\"se;creta\";"},
        {"3024", plat::Prompt::Kind::Open, "Buscar Base de Datos", "Base de Datos de Microsoft Access |*.MDB", inicio},
        {"3051", plat::Prompt::Kind::Open, "Buscar Base de Datos", "Base de Datos de Microsoft Access |*.MDB", inicio},
        {"3044", plat::Prompt::Kind::Open, "Buscar Base de Datos", "Base de Datos de Microsoft Access |*.MDB", inicio},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado.toStdString());
        // Staging needs an open connection, and the previous case may have left it closed.
        if (capa.gCnn()->State() == plat::adStateClosed) capa.gCnn()->Open(capa.gConnString);
        // A new dialog object per case means prompts() counts only this case's prompt. Both
        // answers are queued, but only one is used.
        CierraAlPreguntar preguntas(*capa.gCnn());
        preguntas.answerInput("se;creta").answerFile(base.ruta);
        capa.gProveedor = "SQLite";
        capa.gDBName = c.pregunta == plat::Prompt::Kind::Open ? base.carpeta.path() + "/movida.mdb" : base.ruta;
        EscenificaRechazo(capa, c.estado);

        capa.OpenLocalADODB();
        ASSERT_EQ(preguntas.prompts().size(), 1u);
        EXPECT_EQ(preguntas.prompts()[0].kind, c.pregunta);
        EXPECT_EQ(preguntas.prompts()[0].title, c.titulo);
        EXPECT_EQ(preguntas.prompts()[0].text, c.texto);
        EXPECT_EQ(capa.gCnn()->State(), plat::adStateOpen);
        EXPECT_EQ(capa.gDBName, base.ruta);
        EXPECT_EQ(capa.gConnString, c.cadena);
    }
}

// When gIgnoraPassWord is true, the refusal ends with a message made of 3705, two spaces and its
// standard description. When it is an empty Variant, the password prompt appears and is cancelled.
TEST_F(ConnectionsEmbedded, OpenLocalGivesUpWhenNoOtherPasswordCanCome) {
    // The stored password refused as well, and a cancelled password prompt:
    // both end the operation instead of trying again for ever.
    struct Caso {
        plat::Variant ignoraPassword;
        plat::Prompt::Kind pregunta;
        QString texto;
    };
    const Caso casos[] = {
        {plat::Variant(true), plat::Prompt::Kind::Message,
         "3705  " + plat::standardDescription(plat::err::AdoObjectOpen)},
        {plat::Variant(), plat::Prompt::Kind::Input, "ingrese el password:"},
    };
    for (const Caso& c : casos) {
        dialogs.clearPrompts();
        capa.gIgnoraPassWord = c.ignoraPassword;
        capa.gUserPassWord = "vieja";
        // Captured so the test can prove that no new connection string was built after the
        // refusal.
        const QString antes = capa.gConnString;
        EscenificaRechazo(capa, "3031");
        capa.OpenLocalADODB();  // no answer queued: the password prompt is cancelled
        ASSERT_EQ(dialogs.prompts().size(), 1u);
        EXPECT_EQ(dialogs.prompts()[0].kind, c.pregunta);
        EXPECT_EQ(dialogs.prompts()[0].text, c.texto);
        EXPECT_EQ(capa.gConnString, antes);
    }
}
