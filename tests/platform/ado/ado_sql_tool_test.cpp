// The ado-sql tool, run as a program.

#include "support/pg_server.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

ToolRun adoSql(const QString& connectionString, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral(ADO_SQL_PATH), {connectionString});
    ToolRun r;
    if (!p.waitForStarted(10000)) return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    return r;
}

TEST(AdoSqlTool, RunsBatchesPrintsRowsAndErrorsAndCreatesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nuevo.db"));
    const ToolRun r = adoSql(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path),
                         "CREATE TABLE T (ID int NOT NULL PRIMARY KEY, N varchar(10) NULL)\n"
                         "INSERT INTO T VALUES (1, '\xc3\xb1" "and\xc3\xba ')\n"
                         "INSERT INTO T VALUES (2, NULL)\n"
                         " go \n"
                         "SELECT ID, N FROM T ORDER BY ID\n"
                         "GO\n"
                         "INSERT INTO T VALUES (1, 'dup')\n"
                         "GO\n"
                         "SELECT COUNT(*) AS C FROM T\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "records affected: 2\n"
              "ID\tN\n"
              "1\t\xc3\xb1" "and\xc3\xba \n"
              "2\tNULL\n"
              "records affected: -1\n"
              "error: -2147217873 2627 23000 Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key "
              "in object 'dbo.T'.\n"
              "error: -2147217873 3621 01000 The statement has been terminated.\n"
              "C\n"
              "2\n"
              "records affected: -1\n");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(adoSql(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path), "SELECT N FROM T WHERE ID = 2\n").exitCode,
              0);
}

// Rows are printed as they are read: those before a row the engine fails
// on are out before the error, and the next batch still runs.
TEST(AdoSqlTool, PrintsTheRowsReadBeforeARowThatFails) {
    QTemporaryDir dir;
    const ToolRun r = adoSql(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("f.db"))),
                             "CREATE TABLE T (ID int NOT NULL PRIMARY KEY, N varchar(10) NULL)\n"
                             "INSERT INTO T VALUES (1, '5')\n"
                             "INSERT INTO T VALUES (2, 'cinco')\n"
                             "GO\n"
                             "SELECT ID FROM T WHERE CAST(N AS int) > 0\n"
                             "GO\n"
                             "SELECT N FROM T WHERE ID = 2\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "records affected: 2\n"
              "ID\n"
              "1\n"
              "error: -2147217913 245 22018 Conversion failed when converting the varchar value 'cinco' to data type "
              "int.\n"
              "N\n"
              "cinco\n"
              "records affected: -1\n");
}

TEST(AdoSqlTool, ConnectionThatCannotOpenFailsWithItsError) {
    QTemporaryDir dir;
    const ToolRun r = adoSql(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.path()), "SELECT 1\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.rfind("error: -2147467259 4060 42000 Cannot open database", 0), 0u) << r.out;
}

// The same tool on an ODBC connection string (Debian's SQLite ODBC driver):
// one connection for the whole input, so a transaction spans batches.
TEST(AdoSqlTool, RunsThroughAnOdbcDriverWithATransactionAcrossBatches) {
    QTemporaryDir dir;
    const ToolRun r = adoSql(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(dir.filePath(QStringLiteral("odbc.db"))),
                             "CREATE TABLE T (ID int NOT NULL PRIMARY KEY, N varchar(10))\n"
                             "GO\n"
                             "BEGIN TRANSACTION\n"
                             "GO\n"
                             "INSERT INTO T VALUES (1, 'uno')\n"
                             "GO\n"
                             "ROLLBACK TRANSACTION\n"
                             "GO\n"
                             "INSERT INTO T VALUES (2, NULL)\n"
                             "GO\n"
                             "SELECT ID, N FROM T\n"
                             "GO\n"
                             "SELECT * FROM NOPE\n");
    EXPECT_EQ(r.exitCode, 1);
    const std::string rows = "ID\tN\n2\tNULL\nrecords affected: -1\n";
    EXPECT_NE(r.out.find(rows), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: -2147217900 1 HY000 [SQLite]no such table: NOPE"), std::string::npos) << r.out;
}

TEST(AdoSqlTool, RunsAgainstALoopbackPostgreSql) {
    testsupport::PgServer pg;
    if (!pg.available()) GTEST_SKIP() << pg.absentReason().toStdString();
    ASSERT_TRUE(pg.start()) << pg.lastError().toStdString();
    const ToolRun r = adoSql(pg.odbcConnectionString(),
                             "CREATE TABLE t_tool (id int PRIMARY KEY, n varchar(10))\n"
                             "GO\n"
                             "INSERT INTO t_tool VALUES (1, '\xc3\xb1" "and\xc3\xba '), (2, NULL)\n"
                             "GO\n"
                             "SELECT id, n FROM t_tool ORDER BY id\n"
                             "GO\n"
                             "INSERT INTO t_tool VALUES (1, 'dup')\n");
    EXPECT_EQ(r.exitCode, 1);
    const std::string expected =
        "records affected: 2\n"
        "id\tn\n"
        "1\t\xc3\xb1" "and\xc3\xba \n"
        "2\tNULL\n"
        "records affected: -1\n"
        "error: -2147217873 ";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 23505 "), std::string::npos) << r.out;
}

}  // namespace
