/*
 * Exercises DB_Dll's statement paths over the temporary database of dbtest::CapaSobreBase, whose
 * capa, enviadas and dialogs the tests read: enviadas holds the texts sent, and dialogs answers
 * message prompts in the order queued and keeps those shown. EjecutaConsultaSQL reports failure
 * only through the connection's error list, while AbrirRecordset and EjecutaConsultaRSQL can
 * prompt the operator. A connection whose string names ORACLE, here through a copied file called
 * ORACLE.db, runs text through the script runner and the Oracle translation.
 */
#include "db/db_dll.h"
#include "db_test_support.h"

#include "platform/dialogs/scripted_dialogs.h"

#include <gtest/gtest.h>

using plat::Variant;

namespace {

class StatementExecution : public dbtest::CapaSobreBase {
protected:
    // The view keeps only codes under 100, so of the two rows it shows code 1 and hides 200.
    QStringList Esquema() const override {
        return {
            "CREATE TABLE MA_CUENTAS (CODIGO int PRIMARY KEY, NOMBRE varchar(60))",
            "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO < 100",
            "INSERT INTO MA_CUENTAS VALUES (1, 'Caja')",
            "INSERT INTO MA_CUENTAS VALUES (200, 'Reservada')",
        };
    }

    // Only the count is kept; failures are read from the connection's error list, since nothing is
    // thrown back.
    long Ejecuta(const QString& sql) {
        long n = 0;
        capa.EjecutaConsultaSQL(sql, n);
        return n;
    }
    // Reads through the connection directly, so no mapping of names applies, and gives "<sin
    // fila>" when the code is absent.
    QString Nombre(int codigo) {
        auto rs = capa.gCnn()->Execute("SELECT NOMBRE FROM MA_CUENTAS WHERE CODIGO = " + QString::number(codigo));
        return rs->Eof() ? QString("<sin fila>") : rs->Fields("NOMBRE").Value().text();
    }
};

}  // namespace

TEST_F(StatementExecution, TextsAsSent) {
    // The @Admin_ prefix is removed whatever the case of its letters. Only a view script has
    // MA_CUENTAS mapped to its SS_ view, and not when the text holds DELETE, even inside a
    // literal, or uses @Admin_, which leaves every name as written.
    const std::pair<QString, QString> casos[] = {
        {"DELETE FROM @Admin_MA_CUENTAS WHERE CODIGO = 7", "DELETE FROM MA_CUENTAS WHERE CODIGO = 7"},
        {"delete from @admin_MA_CUENTAS where CODIGO = 7", "delete from MA_CUENTAS where CODIGO = 7"},
        // Plain statements are not mapped to synonyms.
        {"UPDATE MA_CUENTAS SET NOMBRE = 'x' WHERE 1=0", "UPDATE MA_CUENTAS SET NOMBRE = 'x' WHERE 1=0"},
        // View scripts are.
        {"DROP VIEW V_X CREATE VIEW V_X AS SELECT * FROM MA_CUENTAS WHERE 1=1",
         "DROP VIEW V_X CREATE VIEW V_X AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"DROP VIEW V_X CREATE VIEW V_X AS SELECT * FROM MA_CUENTAS WHERE NOT NOMBRE = 'DELETE'",
         "DROP VIEW V_X CREATE VIEW V_X AS SELECT * FROM MA_CUENTAS WHERE NOT NOMBRE = 'DELETE'"},
        {"DROP VIEW V_X CREATE VIEW V_X AS SELECT * FROM @Admin_MA_CUENTAS A JOIN MA_CUENTAS B ON 1=1",
         "DROP VIEW V_X CREATE VIEW V_X AS SELECT * FROM MA_CUENTAS A JOIN MA_CUENTAS B ON 1=1"},
    };
    for (const auto& [entrada, esperada] : casos) {
        Ejecuta(entrada);
        ASSERT_FALSE(enviadas->isEmpty());
        EXPECT_EQ(enviadas->last(), esperada);
    }
    // EjecutaConsultaSQL showed nothing to the operator for any of these texts.
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(StatementExecution, CountsAndReturnsTheRecordsetWhenAsked) {
    EXPECT_EQ(Ejecuta("INSERT INTO MA_CUENTAS VALUES (2, 'Banco')"), 1);
    long n = 0;
    std::shared_ptr<plat::Recordset> rs;
    // The optional third argument receives the recordset the SELECT opened.
    capa.EjecutaConsultaSQL("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 2", n, &rs);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("CODIGO").Value().toInteger(), 2);
}

TEST_F(StatementExecution, AFailureStaysInTheErrorList) {
    // Code 1 already exists; the native code listed is the one this duplicate key produces, and
    // the stored row is untouched.
    Ejecuta("INSERT INTO MA_CUENTAS VALUES (1, 'Duplicada')");
    ASSERT_GT(capa.gCnn()->errors().Count(), 0);
    EXPECT_EQ(capa.gCnn()->errors().Item(0).NativeError, 2627);
    EXPECT_EQ(Nombre(1), "Caja");
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(StatementExecution, AHostileValueIsStoredLiterally) {
    const QString hostil = "x'); DELETE FROM MA_CUENTAS; --";
    // SQLValue doubles the apostrophe, so the whole text stays a single literal and is stored as
    // written.
    Ejecuta("INSERT INTO MA_CUENTAS VALUES (5, " + db::DB_Dll::SQLValue(Variant(hostil)).text() + ")");
    EXPECT_EQ(capa.gCnn()->errors().Count(), 0);
    EXPECT_EQ(Nombre(5), hostil);
    EXPECT_EQ(Nombre(1), "Caja");
}

TEST_F(StatementExecution, ATruncationWarningAloneCountsAsSuccess) {
    struct Caso {
        int entradas;
        long nativo;
        QString sentencia;
        bool limpia;
    };
    // The preset list is emptied only when its first native code is 8152, it holds at most two
    // entries and the statement does not contain COMMIT TRANS; a third entry, another first code
    // or that text keeps every entry.
    const Caso casos[] = {
        {1, 8152, "UPDATE MA_CUENTAS SET NOMBRE = 'x' WHERE 1=0", true},
        {2, 8152, "UPDATE MA_CUENTAS SET NOMBRE = 'x' WHERE 1=0", true},
        {3, 8152, "UPDATE MA_CUENTAS SET NOMBRE = 'x' WHERE 1=0", false},
        {1, 2627, "UPDATE MA_CUENTAS SET NOMBRE = 'x' WHERE 1=0", false},
        {1, 8152, "UPDATE MA_CUENTAS SET NOMBRE = 'COMMIT TRANS' WHERE 1=0", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entradas);
        // The warning as the provider leaves it after a statement that ran.
        plat::Errors& errores = capa.gCnn()->errors();
        errores.Clear();
        for (int i = 0; i < c.entradas; ++i) {
            plat::ErrorItem e;
            e.Number = -2147217833;
            e.NativeError = i == 0 ? c.nativo : 3621;
            errores.Add(e);
        }
        Ejecuta(c.sentencia);
        EXPECT_EQ(errores.Count(), c.limpia ? 0 : c.entradas);
    }
}

// With the server's default settings a truncation refuses the statement:
// the row stays as it was and the error stays in the list.
TEST_F(StatementExecution, ARefusedTruncationStaysInTheErrorList) {
    // Seventy characters exceed the 60 declared for NOMBRE, so the update is refused; the second
    // text holds TRANS in a literal and the refusal is listed all the same.
    const QString largo = QString(70, QLatin1Char('x'));
    for (const QString& sql : {"UPDATE MA_CUENTAS SET NOMBRE = '" + largo + "' WHERE CODIGO = 1",
                               "UPDATE MA_CUENTAS SET NOMBRE = '" + largo + "' WHERE NOMBRE <> 'TRANS'"}) {
        SCOPED_TRACE(sql.toStdString());
        capa.gCnn()->errors().Clear();
        Ejecuta(sql);
        ASSERT_GT(capa.gCnn()->errors().Count(), 0);
        EXPECT_EQ(capa.gCnn()->errors().Item(0).NativeError, 8152);
        EXPECT_EQ(Nombre(1), "Caja");
    }
}

// A failure that is not the provider's reaches the error list too: a closed
// connection, and a text the Oracle translation cannot take.
TEST_F(StatementExecution, FailuresBeforeTheProviderReachTheErrorList) {
    // Closing first makes the statement fail before reaching the provider, leaving exactly one
    // entry with AdoConnectionInvalid.
    capa.gCnn()->Close();
    capa.gCnn()->errors().Clear();
    Ejecuta("UPDATE MA_CUENTAS SET NOMBRE = 'x'");
    ASSERT_EQ(capa.gCnn()->errors().Count(), 1);
    EXPECT_EQ(capa.gCnn()->errors().Item(0).Number, plat::err::AdoConnectionInvalid);

    dbtest::BaseTemporal oracle;
    // The copy is opened under the name ORACLE.db so its connection string names ORACLE and the
    // text is translated; the unclosed quote then fails in translation with InvalidProcedureCall.
    const QString ruta = oracle.carpeta.path() + "/ORACLE.db";
    ASSERT_TRUE(QFile::copy(oracle.ruta, ruta));
    oracle.ruta = ruta;
    ASSERT_TRUE(oracle.Abre(capa));
    dbtest::BaseTemporal::Ejecuta(capa, {"CREATE TABLE T (A varchar(10))"});
    // Cleared after the table is made so the count covers only the failing INSERT.
    capa.gCnn()->errors().Clear();
    Ejecuta("INSERT INTO T VALUES ('a)");
    ASSERT_EQ(capa.gCnn()->errors().Count(), 1);
    EXPECT_EQ(capa.gCnn()->errors().Item(0).Number, plat::err::InvalidProcedureCall);
    EXPECT_TRUE(dialogs.prompts().empty());
}

// The lookups write "with(nolock)"; on Oracle it must not reach the server.
TEST_F(StatementExecution, LookupsOnOracleSendNoTableHints) {
    dbtest::BaseTemporal oracle;
    const QString ruta = oracle.carpeta.path() + "/ORACLE.db";
    ASSERT_TRUE(QFile::copy(oracle.ruta, ruta));
    oracle.ruta = ruta;
    ASSERT_TRUE(oracle.Abre(capa));
    // From here on only the lookups' texts are recorded.
    auto sentencias = dbtest::RegistraSentencias(*capa.gCnn());
    // The embedded database does not run Oracle's dialect: only the texts sent count here.
    dialogs.answerMessage(plat::mb::Abort).answerMessage(plat::mb::Abort);
    capa.ExisteEnTabla("T", "   1");
    capa.DatosTabla("T", "   1", "NOMBRE");
    ASSERT_EQ(sentencias->size(), 2);
    for (const QString& s : *sentencias) {
        EXPECT_FALSE(s.contains("nolock", Qt::CaseInsensitive)) << s.toStdString();
        // Each translated lookup either limits rows with ROWNUM or at least reads from T.
        EXPECT_TRUE(s.contains("ROWNUM") || s.contains("FROM T")) << s.toStdString();
    }
}

TEST_F(StatementExecution, TheReportingTwinWarnsOfUnexpectedFailuresOnly) {
    struct Caso {
        QString sentencia;
        bool cerrada;
        bool avisa;
    };
    // Only the closed connection prompts; integrity, missing-table and syntax failures stay
    // silent, and so does COMMIT TRANSACTION on a closed connection. Cases run in order and the
    // fourth leaves the connection closed for the fifth.
    const Caso casos[] = {
        {"INSERT INTO MA_CUENTAS VALUES (1, 'Duplicada')", false, false},  // integrity violation
        {"SELECT * FROM NO_EXISTE", false, false},                         // missing table
        {"SELEC 1", false, false},                                         // command text
        {"UPDATE MA_CUENTAS SET NOMBRE = 'x'", true, true},                // closed connection
        {"COMMIT TRANSACTION", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sentencia.toStdString());
        // The state check avoids closing a connection that is already closed.
        if (c.cerrada && capa.gCnn()->State() == plat::adStateOpen) capa.gCnn()->Close();
        dialogs.clearPrompts();
        long n = 0;
        capa.EjecutaConsultaRSQL(c.sentencia, n);
        ASSERT_EQ(dialogs.prompts().size(), c.avisa ? 1u : 0u);
        if (c.avisa) {
            EXPECT_EQ(dialogs.prompts()[0].title, "Aviso al operador!!!");
            EXPECT_EQ(dialogs.prompts()[0].style, plat::mb::Critical);
            EXPECT_EQ(dialogs.prompts()[0].text, plat::standardDescription(plat::err::AdoConnectionInvalid));
        }
    }
}

TEST_F(StatementExecution, AnOracleConnectionRunsTheTextAsAScript) {
    dbtest::BaseTemporal oracle;
    const QString ruta = oracle.carpeta.path() + "/ORACLE.db";
    ASSERT_TRUE(QFile::copy(oracle.ruta, ruta));
    oracle.ruta = ruta;
    ASSERT_TRUE(oracle.Abre(capa));
    dbtest::BaseTemporal::Ejecuta(capa, {"CREATE TABLE T (A int)"});
    auto sentencias = dbtest::RegistraSentencias(*capa.gCnn());
    long n = 0;
    // SET NOCOUNT is dropped and @Admin_ removed, so two INSERTs are sent and n sums their
    // records, 1 + 1 = 2.
    capa.EjecutaConsultaSQL("SET NOCOUNT ON INSERT INTO @Admin_T VALUES (1) INSERT INTO T VALUES (2)", n);
    EXPECT_EQ(capa.gCnn()->errors().Count(), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(sentencias->size(), 2);
    for (const QString& s : *sentencias) EXPECT_FALSE(s.contains("NOCOUNT") || s.contains("@Admin_")) << s.toStdString();
    auto rs = capa.gCnn()->Execute("SELECT COUNT(*) AS N FROM T");
    EXPECT_EQ(rs->Fields("N").Value().toInteger(), 2);
}

TEST_F(StatementExecution, AbrirRecordsetMapsSynonymsAndReopens) {
    std::shared_ptr<plat::Recordset> rs;  // created by the call
    // Unlike EjecutaConsultaSQL, AbrirRecordset maps MA_CUENTAS to its SS_ view even for a plain
    // SELECT.
    capa.AbrirRecordset("SELECT * FROM MA_CUENTAS WHERE CODIGO > 0", rs);
    ASSERT_TRUE(rs);
    EXPECT_EQ(enviadas->last(), "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO > 0");
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields("CODIGO").Value().toInteger(), 1);  // the restricted view hides 200

    const plat::Recordset* mismo = rs.get();
    capa.AbrirRecordset("SELECT 2 AS B", rs);  // open: closed first, then reopened
    // The same Recordset object is reused; unless asked otherwise it opens forward-only and
    // read-only.
    EXPECT_EQ(rs.get(), mismo);
    EXPECT_EQ(rs->Fields("B").Value().toInteger(), 2);
    EXPECT_EQ(rs->CursorType(), plat::adOpenForwardOnly);
    EXPECT_EQ(rs->LockType(), plat::adLockReadOnly);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(StatementExecution, AbrirRecordsetOnAnotherConnection) {
    dbtest::BaseTemporal otra;
    db::DB_Dll segunda;
    ASSERT_TRUE(otra.Abre(segunda));
    dbtest::BaseTemporal::Ejecuta(segunda, {"CREATE TABLE T (A int)", "INSERT INTO T VALUES (42)"});
    std::shared_ptr<plat::Recordset> rs;
    // The third argument picks the connection, here one on a separate temporary database.
    capa.AbrirRecordset("SELECT A FROM T", rs, segunda.gCnn());
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    EXPECT_EQ(rs->Fields("A").Value().toInteger(), 42);
}

TEST_F(StatementExecution, AbrirRecordsetFailureGoesToTheOperator) {
    // Retry sends the statement again and Abort ends the call, so the text goes out twice, each
    // failure raises a prompt, and the recordset stays closed.
    dialogs.answerMessage(plat::mb::Retry).answerMessage(plat::mb::Abort);
    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset("SELECT * FROM NO_EXISTE", rs);
    EXPECT_EQ(rs->State(), plat::adStateClosed);
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_TRUE(dialogs.prompts()[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(dialogs.prompts()[0].style, 18);
    EXPECT_EQ(enviadas->count("SELECT * FROM NO_EXISTE"), 2);  // retried once
}

TEST_F(StatementExecution, AClosedConnectionWithProviderErrorsIsReopenedSilently) {
    capa.gCnn()->Close();
    plat::ErrorItem perdida;
    perdida.Number = plat::err::ProviderFailure;
    perdida.SQLState = "08S01";
    // A closed connection whose list holds a ProviderFailure entry with this SQLState is reopened
    // without prompting, and the reopened connection has a command time-out of 5.
    capa.gCnn()->errors().Add(perdida);

    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 1", rs);
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    EXPECT_EQ(rs->Fields("CODIGO").Value().toInteger(), 1);
    EXPECT_TRUE(capa.gOpenFlag);
    EXPECT_EQ(capa.gCnn()->CommandTimeout(), 5);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(StatementExecution, AClosedConnectionWithoutProviderErrorsIsNotReconnected) {
    capa.gCnn()->Close();
    capa.gCnn()->errors().Clear();
    dialogs.answerMessage(plat::mb::Abort);
    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset("SELECT 1 AS A", rs);
    // Without a provider entry the connection stays closed and the operator is prompted instead.
    EXPECT_EQ(capa.gCnn()->State(), plat::adStateClosed);
    EXPECT_TRUE(capa.gOpenFlag);  // no reconnection was tried
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].text.startsWith("Ha ocurrido el Siguiente Error (3709)"));
}

TEST_F(StatementExecution, TheOracleTranslationFollowsTheFlag) {
    // A connection whose string names ORACLE (here through the file's name).
    dbtest::BaseTemporal oracle;
    const QString ruta = oracle.carpeta.path() + "/ORACLE.db";
    ASSERT_TRUE(QFile::copy(oracle.ruta, ruta));
    oracle.ruta = ruta;
    ASSERT_TRUE(oracle.Abre(capa));
    auto sentencias = dbtest::RegistraSentencias(*capa.gCnn());
    std::shared_ptr<plat::Recordset> rs;
    const QString sql = "SELECT TOP 5 A FROM T";

    dialogs.answerMessage(plat::mb::Abort).answerMessage(plat::mb::Abort);
    // The last argument turns the translation on, and TOP 5 is sent as a ROWNUM limit; with it off
    // the text goes unchanged. Two Abort answers are queued in case either call fails and prompts.
    capa.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    ASSERT_FALSE(sentencias->isEmpty());
    EXPECT_TRUE(sentencias->last().contains("ROWNUM <= 5")) << sentencias->last().toStdString();
    capa.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(sentencias->last(), sql);
}

TEST_F(StatementExecution, CierraRecordsetDropsPendingChanges) {
    std::shared_ptr<plat::Recordset> rs;
    // A keyset, optimistic recordset accepts AddNew; CierraRecordset closes it with the new row
    // unsaved, so code 9 never reaches the table.
    capa.AbrirRecordset("SELECT * FROM MA_CUENTAS", rs, nullptr, plat::adOpenKeyset, plat::adLockOptimistic);
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    rs->AddNew();
    rs->Fields("CODIGO").setValue(Variant(9));
    capa.CierraRecordset(rs);
    EXPECT_EQ(rs->State(), plat::adStateClosed);
    EXPECT_EQ(Nombre(9), "<sin fila>");
    EXPECT_TRUE(dialogs.prompts().empty());

    capa.CierraRecordset(rs);       // already closed
    capa.CierraRecordset(nullptr);  // no recordset
    EXPECT_TRUE(dialogs.prompts().empty());
}

// An error in a statement is no lost connection: the connection is not
// reopened, so an open transaction keeps its rows, the command time-out
// stays and the operator sees the statement's error with the list intact.
TEST_F(StatementExecution, AStatementErrorKeepsTheConnectionAndItsTransaction) {
    struct Caso {
        QString sentencia;
        long numero;
        long nativo;
    };
    // The third case subtracts 1 from -9223372036854775807 to get the smallest 64-bit integer,
    // whose absolute value does not fit.
    const Caso casos[] = {
        {"SELECT NOMBRE FROM MA_CUENTAS ORDER BY 5", plat::err::CommandTextError, 108},
        {"SELECT NOMBRE FROM MA_CUENTAS WHERE COUNT(*) > 1", plat::err::CommandTextError, 147},
        {"SELECT abs(-9223372036854775807 - 1) AS A", plat::err::TypeConversion, 8115},
        {"SELECT CONVERT(int, 'x') AS A", plat::err::TypeConversion, 245},
    };
    const int tiempo = capa.gCnn()->CommandTimeout();
    // Reopening sets the time-out to 5, so a different starting value makes a hidden reconnection
    // visible.
    ASSERT_NE(tiempo, 5);
    // The open transaction holding row 3 is the state each failing statement must leave alone.
    Ejecuta("BEGIN TRANSACTION");
    Ejecuta("INSERT INTO MA_CUENTAS VALUES (3, 'Nueva')");
    ASSERT_EQ(capa.gCnn()->errors().Count(), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sentencia.toStdString());
        dialogs.clearPrompts();
        dialogs.answerMessage(plat::mb::Abort);
        std::shared_ptr<plat::Recordset> rs;
        const qsizetype antes = enviadas->size();
        capa.AbrirRecordset(c.sentencia, rs);
        EXPECT_EQ(rs->State(), plat::adStateClosed);
        EXPECT_EQ(enviadas->size(), antes + 1);  // not retried behind the operator's back
        ASSERT_EQ(dialogs.prompts().size(), 1u);
        EXPECT_TRUE(dialogs.prompts()[0].text.startsWith(
            QStringLiteral("Ha ocurrido el Siguiente Error (%1) ").arg(c.numero)))
            << dialogs.prompts()[0].text.toStdString();
        ASSERT_GT(capa.gCnn()->errors().Count(), 0);
        EXPECT_EQ(capa.gCnn()->errors().Item(0).Number, c.numero);
        EXPECT_EQ(capa.gCnn()->errors().Item(0).NativeError, c.nativo);
        EXPECT_EQ(capa.gCnn()->CommandTimeout(), tiempo);
        // Row 3 still visible on the same connection shows its transaction survived the failure.
        EXPECT_EQ(Nombre(3), "Nueva");
    }
    Ejecuta("ROLLBACK TRANSACTION");
    EXPECT_EQ(Nombre(3), "<sin fila>");  // the transaction was still open
}
