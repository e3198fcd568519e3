// Lost connections on a real server: a dropped connection is reopened and
// the statement retried without a word; a server that stays down puts the
// lost-connection message to the operator until the answer is No, which
// ends the program.

#include "db/db_dll.h"
#include "db_test_support.h"

#include "platform/dialogs/scripted_dialogs.h"
#include "support/pg_server.h"

#include <gtest/gtest.h>


namespace {

class LostConnection : public ::testing::Test {
protected:
    testsupport::PgServer pg;
    db::DB_Dll& capa = db::DB();
    plat::ScriptedDialogs dialogs;
    dbtest::SalidaRegistrada salida;

    void SetUp() override {
        if (!pg.available()) GTEST_SKIP() << pg.absentReason().toStdString();
        ASSERT_TRUE(pg.start()) << pg.lastError().toStdString();
        dbtest::ReiniciaCapa(capa);
        capa.gLogErr = pg.folder() + "/TSERR.LOG";
        capa.gServidor = "127.0.0.1";
        capa.OpenServerADODB(false, 3, pg.odbcConnectionString(), true, false);
        ASSERT_TRUE(capa.gOpenFlag);
        ASSERT_TRUE(dialogs.prompts().empty());
    }
    void TearDown() override { dbtest::ReiniciaCapa(capa); }

    // Opens a one-row query; the value of its column, or "" without a row.
    QString Consulta(std::shared_ptr<plat::Recordset>& rs) {
        capa.AbrirRecordset("SELECT 7 AS SIETE", rs);
        if (rs->State() == plat::adStateClosed || rs->Eof()) return QString();
        return rs->Fields("SIETE").Value().text();
    }
};

}  // namespace

TEST_F(LostConnection, ADroppedConnectionIsReopenedWithoutAMessage) {
    std::shared_ptr<plat::Recordset> rs;
    ASSERT_EQ(Consulta(rs), "7");
    ASSERT_TRUE(pg.stop());
    ASSERT_TRUE(pg.start()) << pg.lastError().toStdString();

    EXPECT_EQ(Consulta(rs), "7");
    EXPECT_TRUE(capa.gOpenFlag);
    EXPECT_TRUE(dialogs.prompts().empty());
    EXPECT_EQ(salida.veces, 0);
    EXPECT_EQ(capa.gCnn()->CommandTimeout(), 5);  // left by the reconnection
}

TEST_F(LostConnection, AServerThatStaysDownAsksUntilNoEndsTheProgram) {
    capa.gDBName = "postgres";
    std::shared_ptr<plat::Recordset> rs;
    ASSERT_EQ(Consulta(rs), "7");
    ASSERT_TRUE(pg.kill());

    dialogs.answerMessage(plat::mb::Yes).answerMessage(plat::mb::Yes).answerMessage(plat::mb::No);
    EXPECT_EQ(Consulta(rs), "");
    EXPECT_EQ(salida.veces, 1);
    EXPECT_EQ(rs->State(), plat::adStateClosed);
    EXPECT_FALSE(capa.gOpenFlag);

    ASSERT_EQ(dialogs.prompts().size(), 3u);
    const QString mensaje =
        "\r\n\r\n\r\nSe perdio la conexion con la base de datos postgres\r\n Servidor 127.0.0.1\r\n\r\n"
        "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n";
    for (const plat::Prompt& p : dialogs.prompts()) {
        EXPECT_EQ(p.title, "AVISO AL OPERADOR");
        EXPECT_EQ(p.style, plat::mb::YesNo + plat::mb::Critical);
        EXPECT_EQ(p.text, mensaje);
    }
}

// An error in a statement on a server (division by zero, a conversion) is
// no lost connection: the connection is not reopened, its time-out and
// error list stay, and the operator sees the statement's error.
TEST_F(LostConnection, AStatementErrorDoesNotReopenTheConnection) {
    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset("SELECT pg_backend_pid() AS PID", rs);
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    const long long pid = rs->Fields("PID").Value().toInteger();
    const int tiempo = capa.gCnn()->CommandTimeout();
    ASSERT_NE(tiempo, 5);

    const struct {
        const char* sql;
        const char* estado;
    } casos[] = {{"SELECT 1/0 AS A", "22012"}, {"SELECT CAST('x' AS integer) AS A", "22P02"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        dialogs.clearPrompts();
        dialogs.answerMessage(plat::mb::Abort);
        capa.AbrirRecordset(c.sql, rs);
        EXPECT_EQ(rs->State(), plat::adStateClosed);
        ASSERT_EQ(dialogs.prompts().size(), 1u);
        EXPECT_TRUE(dialogs.prompts()[0].text.startsWith("Ha ocurrido el Siguiente Error (-2147217913) "))
            << dialogs.prompts()[0].text.toStdString();
        ASSERT_GT(capa.gCnn()->errors().Count(), 0);
        EXPECT_EQ(capa.gCnn()->errors().Item(0).SQLState, c.estado);
        EXPECT_EQ(capa.gCnn()->CommandTimeout(), tiempo);
    }
    EXPECT_EQ(salida.veces, 0);
    capa.AbrirRecordset("SELECT pg_backend_pid() AS PID", rs);
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    EXPECT_EQ(rs->Fields("PID").Value().toInteger(), pid);  // the same session
}

// A statement that ends its own session loses the connection every time:
// the layer reconnects and retries once, then asks the operator instead of
// looping.
TEST_F(LostConnection, ASecondLossInTheSameCallGoesToTheOperator) {
    const QString sql = "SELECT pg_terminate_backend(pg_backend_pid()) AS A";
    dialogs.answerMessage(plat::mb::Abort);
    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset(sql, rs);
    EXPECT_EQ(rs->State(), plat::adStateClosed);
    EXPECT_TRUE(capa.gOpenFlag);  // reconnected each time
    EXPECT_EQ(capa.gCnn()->CommandTimeout(), 5);
    EXPECT_EQ(salida.veces, 0);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_TRUE(dialogs.prompts()[0].text.startsWith("Ha ocurrido el Siguiente Error (-2147467259) "))
        << dialogs.prompts()[0].text.toStdString();
}
