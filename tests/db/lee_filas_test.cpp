// LeeFilasSQL: rows handed over one at a time, with AbrirRecordset's
// synonyms, failure dialog and reconnection.

#include "db_test_support.h"

#include "platform/ado/ado_connection.h"
#include "platform/ado/connection_backend.h"

namespace {

// Collects the rows as "a|b" texts; may stop after a number of rows.
class Filas : public plat::RowSink {
public:
    // Clears both lists, so a sink reused for another reading keeps only the last result's names
    // and rows.
    void columns(const QVector<plat::ColumnInfo>& c) override {
        nombres.clear();
        for (const auto& col : c) nombres << col.name;
        filas.clear();
    }
    // Each cell arrives as a byte view decoded as UTF-8. A NULL cell gives an empty text, which is
    // why row 2 reads "2|||".
    bool row(const QByteArrayView* celdas, int n) override {
        QStringList f;
        for (int i = 0; i < n; ++i) f << QString::fromUtf8(celdas[i]);
        filas << f.join('|');
        // Returning false asks the reader to stop. With limite 1, the first row is stored, 1 is
        // not below 1, so false is returned after one row.
        return limite < 0 || filas.size() < limite;
    }
    QStringList nombres, filas;
    int limite = -1;
};

class LeeFilas : public dbtest::CapaSobreBase {
protected:
    // The view keeps only codes below 100, so row 200 is visible through the table but not through
    // the view.
    QStringList Esquema() const override {
        return {
            "CREATE TABLE MA_CUENTAS (CODIGO int PRIMARY KEY, NOMBRE varchar(60), SALDO money, ALTA datetime)",
            "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO < 100",
            "INSERT INTO MA_CUENTAS VALUES (1, 'Caja', 10.5, '20240131 10:20:30')",
            "INSERT INTO MA_CUENTAS VALUES (2, NULL, NULL, NULL)",
            "INSERT INTO MA_CUENTAS VALUES (200, 'Reservada', 0, NULL)",
        };
    }
};

TEST_F(LeeFilas, HandsOverTheRowsAsTheRecordsetShowsThem) {
    Filas filas;
    ASSERT_TRUE(capa.LeeFilasSQL("SELECT CODIGO, NOMBRE, SALDO, ALTA FROM MA_CUENTAS ORDER BY CODIGO", filas));
    // The layer rewrote MA_CUENTAS to SS_MA_CUENTAS before sending, which is why code 200 never
    // reaches the sink.
    EXPECT_EQ(enviadas->last(), "SELECT CODIGO, NOMBRE, SALDO, ALTA FROM SS_MA_CUENTAS ORDER BY CODIGO");
    EXPECT_EQ(filas.nombres, (QStringList{"CODIGO", "NOMBRE", "SALDO", "ALTA"}));
    // The same texts a recordset's values give.
    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset("SELECT CODIGO, NOMBRE, SALDO, ALTA FROM MA_CUENTAS ORDER BY CODIGO", rs);
    QStringList esperadas;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList f;
        // Expected texts come from Value().text() on the same query, so the sink and a recordset
        // must format NULL, money and datetime alike.
        for (int i = 0; i < rs->FieldCount(); ++i) f << rs->Fields(i).Value().text();
        esperadas << f.join('|');
    }
    EXPECT_EQ(filas.filas, esperadas);
    EXPECT_EQ(filas.filas.size(), 2);
    EXPECT_EQ(filas.filas[1], "2|||");
}

TEST_F(LeeFilas, TheSinkMayStopTheReading) {
    Filas filas;
    filas.limite = 1;
    ASSERT_TRUE(capa.LeeFilasSQL("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO", filas));
    EXPECT_EQ(filas.filas, QStringList{"1"});
    // The connection is free for the next statement.
    long n = 0;
    // Runs on the same connection after the sink stopped early; n receives the number of changed
    // rows, 1.
    capa.EjecutaConsultaSQL("UPDATE MA_CUENTAS SET NOMBRE = 'Caja 1' WHERE CODIGO = 1", n);
    EXPECT_EQ(n, 1);
}

TEST_F(LeeFilas, AFailureGoesToTheOperatorAsForAbrirRecordset) {
    // The first failure prompts and Retry resends the statement; the second failure prompts and
    // Abort ends with false. Hence two prompts and two sends.
    dialogs.answerMessage(plat::mb::Retry).answerMessage(plat::mb::Abort);
    Filas filas;
    EXPECT_FALSE(capa.LeeFilasSQL("SELECT * FROM NO_EXISTE", filas));
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_TRUE(dialogs.prompts()[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(enviadas->count("SELECT * FROM NO_EXISTE"), 2);
    // No result was ever produced, so columns was never called.
    EXPECT_TRUE(filas.nombres.isEmpty());
}

TEST_F(LeeFilas, AClosedConnectionWithProviderErrorsIsReopenedSilently) {
    capa.gCnn()->Close();
    plat::ErrorItem perdida;
    // A closed connection with a provider failure of SQLState 08S01 in its error list is treated
    // as lost: it is reopened and the query runs without any prompt.
    perdida.Number = plat::err::ProviderFailure;
    perdida.SQLState = "08S01";
    capa.gCnn()->errors().Add(perdida);
    Filas filas;
    EXPECT_TRUE(capa.LeeFilasSQL("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 1", filas));
    EXPECT_EQ(filas.filas, QStringList{"1"});
    EXPECT_TRUE(dialogs.prompts().empty());
}

// The generic form (backends that fetch whole results) hands over the same rows.
TEST_F(LeeFilas, TheGenericFormGivesTheSameRows) {
    // A backend whose execute returns whole result sets; executeRows is not overridden, so the
    // inherited form feeds the sink from them.
    class Entero : public plat::ConnectionBackend {
    public:
        void open(const plat::ConnectionSettings&) override {}
        void close() override {}
        bool isOpen() const override { return true; }
        plat::ExecResult execute(const QString&, const QVector<plat::Variant>&, int) override {
            plat::ExecResult r;
            plat::ResultSet rs;
            plat::ColumnInfo a, b;
            a.name = "A";
            b.name = "B";
            rs.columns = {a, b};
            // The null cell must show as empty text and 2.5 as "2.5", as in the streamed form.
            rs.rows = {{plat::Variant(1), plat::Variant::null()}, {plat::Variant("x"), plat::Variant(2.5)}};
            r.results.push_back(rs);
            return r;
        }
        void beginTrans(int) override {}
        void commitTrans() override {}
        void rollbackTrans() override {}
        plat::ResultSet openSchema(int, const QVector<plat::Variant>&) override { return {}; }
        void setDefaultDatabase(const QString&) override {}
        QString defaultDatabase() const override { return {}; }
        QString providerName() const override { return "prueba"; }
    } backend;
    Filas filas;
    const plat::ExecResult r = backend.executeRows("SELECT", filas, 0);
    // The rows went to the sink, so the returned result carries no result sets.
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(filas.nombres, (QStringList{"A", "B"}));
    EXPECT_EQ(filas.filas, (QStringList{"1|", "x|2.5"}));
}

}  // namespace
