// The ODBC backend end to end, through Debian's SQLite ODBC driver
// (libsqliteodbc, registered as "SQLite3").

#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/runtime_error.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

using plat::Connection;
using plat::Variant;
using testsupport::raisedNumber;

namespace {

// Fixture that gives each test a new SQLite database file in its own temporary folder, opened
// through the ODBC driver before the test body runs; QTemporaryDir deletes the folder and the file
// when the fixture is destroyed.
class OdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test runs without
        // a usable folder.
        ASSERT_TRUE(dir_.isValid());
        conn_ = open();
    }

    // The file name is fixed, so every connection this fixture opens, such as the second one in
    // the transaction test, reaches the same database.
    QString connectionString() const {
        return QStringLiteral("DRIVER={SQLite3};Database=") + dir_.filePath(QStringLiteral("odbc.db"));
    }

    // A driver failure is recorded with ADD_FAILURE, which does not stop the test, and the
    // connection is returned unopened instead of the exception being passed on; later calls on it
    // then raise their own errors.
    std::shared_ptr<Connection> open() {
        auto conn = std::make_shared<Connection>();
        try {
            conn->Open(connectionString());
        } catch (const plat::RuntimeError& e) {
            ADD_FAILURE() << "SQLite ODBC driver \"SQLite3\" not usable (package libsqliteodbc): "
                          << e.Description().toStdString();
        }
        return conn;
    }

    // Runs on the given connection, or on the fixture's own when none is given; any recordset it
    // returns is dropped.
    void exec(const QString& sql, Connection* on = nullptr) { (on ? on : conn_.get())->Execute(sql); }

    // Only an open recordset is read, so a statement that returns no rows gives an empty vector.
    // Rows come first and columns second, as the callers' r[row][column] indexing shows.
    QVector<QVector<Variant>> rows(const QString& sql, Connection* on = nullptr) {
        auto rs = (on ? on : conn_.get())->Execute(sql);
        return rs->State() == plat::adStateOpen ? rs->GetRows() : QVector<QVector<Variant>>();
    }

    QTemporaryDir dir_;
    std::shared_ptr<Connection> conn_;
};

// Each column's ADO type code and defined size are compared with its declared SQL type. For
// example, text reports 2147483647 as its size while varchar(10) reports 10. The single inserted
// row is then read back value by value, including the NULL column.
TEST_F(OdbcSqlite, ReadsValuesWithTheirAdoTypesAndSizes) {
    exec(QStringLiteral("CREATE TABLE TA_T (id integer primary key, nombre varchar(10) not null, "
                        "cant smallint, activo bit, importe double, alta datetime, dia date, grande bigint, "
                        "nota text, vacio varchar(5))"));
    exec(QStringLiteral("INSERT INTO TA_T VALUES (7, 'Peña', 3, 1, 12.5, '2024-03-01 10:20:30', '2024-03-02', "
                        "9000000000, 'árbol', NULL)"));
    auto rs = conn_->Execute(QStringLiteral("SELECT * FROM TA_T"));
    // The loop below reads exactly ten entries, one for each created column.
    ASSERT_EQ(rs->FieldCount(), 10);
    const struct {
        const char* name;
        int type;
        long size;
    } columns[] = {{"id", 3, 4},        {"nombre", 200, 10},     {"cant", 2, 2},  {"activo", 11, 2},
                   {"importe", 5, 8},   {"alta", 135, 16},       {"dia", 133, 6}, {"grande", 20, 8},
                   {"nota", 201, 2147483647}, {"vacio", 200, 5}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rs->Fields(i).Name(), QString::fromLatin1(columns[i].name));
        EXPECT_EQ(rs->Fields(i).Type(), columns[i].type) << columns[i].name;
        EXPECT_EQ(rs->Fields(i).DefinedSize(), columns[i].size) << columns[i].name;
    }
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("id")).Value().toInteger(), 7);
    EXPECT_EQ(rs->Fields(QStringLiteral("nombre")).Value().toString(), QStringLiteral("Peña"));
    // For smallint only the Variant type is checked, not the value.
    EXPECT_EQ(rs->Fields(QStringLiteral("cant")).Value().type(), Variant::Type::Integer);
    EXPECT_EQ(rs->Fields(QStringLiteral("activo")).Value(), Variant(true));
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("importe")).Value().toDouble(), 12.5);
    EXPECT_EQ(rs->Fields(QStringLiteral("alta")).Value().toDate(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    // For a date column only the date part of the returned date-time is compared.
    EXPECT_EQ(rs->Fields(QStringLiteral("dia")).Value().toDate().date(), QDate(2024, 3, 2));
    // 9000000000 is beyond the 32-bit range, so this checks that bigint keeps all 64 bits.
    EXPECT_EQ(rs->Fields(QStringLiteral("grande")).Value().toInteger(), 9000000000LL);
    EXPECT_EQ(rs->Fields(QStringLiteral("nota")).Value().toString(), QStringLiteral("árbol"));
    EXPECT_TRUE(rs->Fields(QStringLiteral("vacio")).Value().isNull());
}

// Six kinds of parameter go through one INSERT, then a second INSERT binds only a 3000-character
// text. ORDER BY i DESC puts the row with 42 first, because the second row's i is NULL and SQLite
// sorts NULL lowest.
TEST_F(OdbcSqlite, BoundParametersRoundTrip) {
    exec(QStringLiteral("CREATE TABLE TA_P (t varchar(50), i integer, d double, b bit, f datetime, n varchar(5))"));
    const QString longText(3000, QChar(0x00F1));  // ñ, past any small buffer
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58));
    // The quote in the text is bound as a parameter, not spliced into the SQL, so it needs no
    // escaping.
    conn_->ExecuteWithParams(QStringLiteral("INSERT INTO TA_P VALUES (?, ?, ?, ?, ?, ?)"),
                             {Variant(QStringLiteral("O'Ñandú")), Variant(42), Variant(2.25), Variant(true),
                              Variant(when), Variant::null()});
    conn_->ExecuteWithParams(QStringLiteral("INSERT INTO TA_P (t) VALUES (?)"), {Variant(longText)});
    const auto r = rows(QStringLiteral("SELECT t, i, d, b, f, n FROM TA_P ORDER BY i DESC"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("O'Ñandú"));
    EXPECT_EQ(r[0][1].toInteger(), 42);
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 2.25);
    EXPECT_TRUE(r[0][3].toBool());
    EXPECT_EQ(r[0][4].toDate(), when);
    EXPECT_TRUE(r[0][5].isNull());
    EXPECT_EQ(r[1][0].toString(), longText);
}

// The cases run in order on one shared table. The first insert leaves one row (1). INSERT…SELECT
// adds one more (2). The UPDATE touches both (11, 12). The filtered UPDATE matches none. The
// DELETE removes 11. A SELECT reports -1.
TEST_F(OdbcSqlite, RecordsAffectedPerStatementKind) {
    exec(QStringLiteral("CREATE TABLE TA_R (id integer)"));
    const struct {
        const char* sql;
        long affected;
    } cases[] = {
        {"INSERT INTO TA_R VALUES (1)", 1},
        {"INSERT INTO TA_R SELECT id + 1 FROM TA_R", 1},
        {"UPDATE TA_R SET id = id + 10", 2},
        {"UPDATE TA_R SET id = 0 WHERE id = 999", 0},
        {"DELETE FROM TA_R WHERE id = 11", 1},
        {"SELECT * FROM TA_R", -1},
    };
    for (const auto& c : cases) {
        // The count is preset to 12345, so a call that never writes the out-parameter fails the
        // check.
        long affected = 12345;
        conn_->Execute(QString::fromLatin1(c.sql), &affected);
        EXPECT_EQ(affected, c.affected) << c.sql;
    }
}

// Each failing statement raises the same number and leaves the connection open. The first item of
// the error list must carry the driver's native code and message text.
TEST_F(OdbcSqlite, FailuresFillTheErrorListAndKeepTheConnection) {
    exec(QStringLiteral("CREATE TABLE TA_E (id integer primary key, nombre varchar(10) not null)"));
    exec(QStringLiteral("INSERT INTO TA_E VALUES (1, 'a')"));
    const struct {
        const char* sql;
        long native;
        const char* message;
    } cases[] = {
        {"SELECT * FROM NO_EXISTE", 1, "no such table"},
        {"INSERT INTO TA_E VALUES (1, 'b')", 19, "UNIQUE"},
        {"INSERT INTO TA_E (id) VALUES (2)", 19, "NOT NULL"},
        {"SELEC 1", 1, "syntax error"},
    };
    // The driver's general error state (HY000) is an error in the statement,
    // never a failed connection.
    for (const auto& c : cases) {
        EXPECT_EQ(raisedNumber([&] { exec(QString::fromLatin1(c.sql)); }), -2147217900) << c.sql;
        ASSERT_GE(conn_->errors().Count(), 1) << c.sql;
        // Only the first error item is checked; the list may hold more.
        const plat::ErrorItem& e = conn_->errors().Item(0);
        EXPECT_EQ(e.Number, -2147217900) << c.sql;
        EXPECT_EQ(e.SQLState, QStringLiteral("HY000")) << c.sql;
        EXPECT_EQ(e.NativeError, c.native) << c.sql;
        EXPECT_TRUE(e.Description.contains(QLatin1String(c.message))) << e.Description.toStdString();
        EXPECT_EQ(e.Source, QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"));
        EXPECT_EQ(conn_->State(), plat::adStateOpen) << c.sql;
    }
    // The count is 1: neither the duplicate-key insert nor the NOT NULL insert wrote a row.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TA_E"))[0][0].toInteger(), 1);
}

// Restrictions are positional. The third is the table name. The fourth is the table type for
// adSchemaTables and the column name for adSchemaColumns.
TEST_F(OdbcSqlite, SchemaListsOfTablesViewsAndColumns) {
    exec(QStringLiteral("CREATE TABLE TA_USUARIOS (nombre varchar(20) not null, Administrador integer)"));
    // TAXUSUARIOS differs from TA_USUARIOS only where the "_" stands, so a lookup that treated "_"
    // as a one-character wildcard would also return it.
    exec(QStringLiteral("CREATE TABLE TAXUSUARIOS (x integer)"));
    exec(QStringLiteral("CREATE VIEW V_USUARIOS AS SELECT nombre FROM TA_USUARIOS"));

    // Walks the whole schema recordset and collects the text of one column from each row.
    auto names = [&](int schema, const QVector<Variant>& restrictions, const QString& column) {
        QStringList out;
        auto rs = conn_->OpenSchema(schema, restrictions);
        for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(column).Value().toString();
        return out;
    };
    const QStringList all = names(plat::adSchemaTables, {}, QStringLiteral("TABLE_NAME"));
    EXPECT_TRUE(all.contains(QStringLiteral("TA_USUARIOS")));
    EXPECT_TRUE(all.contains(QStringLiteral("V_USUARIOS")));
    // A whole name, whatever its letter case; "_" is no wildcard.
    EXPECT_EQ(names(plat::adSchemaTables, {Variant(), Variant(), Variant(QStringLiteral("ta_usuarios"))},
                    QStringLiteral("TABLE_NAME")),
              QStringList{QStringLiteral("TA_USUARIOS")});
    EXPECT_EQ(names(plat::adSchemaTables, {Variant(), Variant(), Variant(), Variant(QStringLiteral("VIEW"))},
                    QStringLiteral("TABLE_NAME")),
              QStringList{QStringLiteral("V_USUARIOS")});
    EXPECT_EQ(names(plat::adSchemaTables, {Variant(), Variant(), Variant(QStringLiteral("V_USUARIOS"))},
                    QStringLiteral("TABLE_TYPE")),
              QStringList{QStringLiteral("VIEW")});

    // Columns come in declaration order. First is nombre: ordinal 1, type code 200, length 20, not
    // nullable. Second is Administrador: type code 3, null length, nullable.
    auto rs = conn_->OpenSchema(plat::adSchemaColumns, {Variant(), Variant(), Variant(QStringLiteral("TA_USUARIOS"))});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("COLUMN_NAME")).Value().toString(), QStringLiteral("nombre"));
    EXPECT_EQ(rs->Fields(QStringLiteral("TABLE_NAME")).Value().toString(), QStringLiteral("TA_USUARIOS"));
    EXPECT_EQ(rs->Fields(QStringLiteral("ORDINAL_POSITION")).Value().toInteger(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("DATA_TYPE")).Value().toInteger(), 200);
    EXPECT_EQ(rs->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value().toInteger(), 20);
    EXPECT_FALSE(rs->Fields(QStringLiteral("IS_NULLABLE")).Value().toBool());
    rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("COLUMN_NAME")).Value().toString(), QStringLiteral("Administrador"));
    EXPECT_EQ(rs->Fields(QStringLiteral("DATA_TYPE")).Value().toInteger(), 3);
    EXPECT_TRUE(rs->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value().isNull());
    EXPECT_TRUE(rs->Fields(QStringLiteral("IS_NULLABLE")).Value().toBool());
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());

    // The column restriction matches regardless of letter case, but the name comes back as it was
    // declared.
    EXPECT_EQ(names(plat::adSchemaColumns,
                    {Variant(), Variant(), Variant(QStringLiteral("TA_USUARIOS")), Variant(QStringLiteral("ADMINISTRADOR"))},
                    QStringLiteral("COLUMN_NAME")),
              QStringList{QStringLiteral("Administrador")});
    // An unknown table gives an empty recordset, not an error.
    EXPECT_TRUE(names(plat::adSchemaColumns, {Variant(), Variant(), Variant(QStringLiteral("NO_EXISTE"))},
                      QStringLiteral("COLUMN_NAME"))
                    .isEmpty());
}

// A second connection to the same file shows what was really committed: a rolled-back row is gone,
// and committed or autocommitted rows are visible to it.
TEST_F(OdbcSqlite, TransactionsCommitAndRollBack) {
    exec(QStringLiteral("CREATE TABLE TA_X (id integer)"));
    auto other = open();
    // count runs on the connection passed in, so the same query can be compared across the two
    // connections.
    auto count = [&](Connection* on) { return rows(QStringLiteral("SELECT COUNT(*) FROM TA_X"), on)[0][0].toInteger(); };

    conn_->BeginTrans();
    exec(QStringLiteral("INSERT INTO TA_X VALUES (1)"));
    // Inside its own transaction, a connection sees its uncommitted row.
    EXPECT_EQ(count(conn_.get()), 1);
    conn_->RollbackTrans();
    EXPECT_EQ(count(conn_.get()), 0);

    conn_->BeginTrans();
    exec(QStringLiteral("INSERT INTO TA_X VALUES (2)"));
    conn_->CommitTrans();
    EXPECT_EQ(count(other.get()), 1);

    // Autocommit is back: a plain statement is seen at once by another connection.
    exec(QStringLiteral("INSERT INTO TA_X VALUES (3)"));
    EXPECT_EQ(count(other.get()), 2);

    EXPECT_EQ(raisedNumber([&] { conn_->CommitTrans(); }), -2147168242);  // none active
    conn_->BeginTrans();
    EXPECT_EQ(raisedNumber([&] { conn_->BeginTrans(); }), -2147168237);   // one at a time
    // The open transaction is rolled back so that none is left behind at teardown.
    conn_->RollbackTrans();
}

// After Close, both Execute and a second Close raise. Open with no argument reconnects with the
// string from the earlier Open, and opening again while open raises.
TEST_F(OdbcSqlite, ClosedConnectionRaisesAndOpensAgain) {
    conn_->Close();
    EXPECT_EQ(conn_->State(), plat::adStateClosed);
    EXPECT_EQ(raisedNumber([&] { exec(QStringLiteral("SELECT 1")); }), 3709);
    EXPECT_EQ(raisedNumber([&] { conn_->Close(); }), 3704);
    conn_->Open();  // the stored connection string
    EXPECT_EQ(conn_->State(), plat::adStateOpen);
    EXPECT_EQ(raisedNumber([&] { conn_->Open(); }), 3705);
    EXPECT_EQ(rows(QStringLiteral("SELECT 5"))[0][0].toInteger(), 5);
}

// An unknown driver name raises during Open, still fills the error list, and leaves the connection
// closed. This test uses its own connection, not the fixture's.
TEST_F(OdbcSqlite, UnknownDriverIsAProviderFailure) {
    auto conn = std::make_shared<Connection>();
    EXPECT_EQ(raisedNumber([&] { conn->Open(QStringLiteral("DRIVER={No Such Driver};Database=x")); }), -2147467259);
    EXPECT_GE(conn->errors().Count(), 1);
    EXPECT_EQ(conn->State(), plat::adStateClosed);
}

}  // namespace
