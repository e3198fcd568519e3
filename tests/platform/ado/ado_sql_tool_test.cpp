// The ado-sql tool, run as a program.

#include "support/pg_server.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// Each kind of value in its printed form: texts as stored (char padded),
// decimals and money without trailing zeros, NULL, bits as 1/0, dates as
// yyyy-MM-dd HH:mm:ss, large doubles in exponent form; columns from
// expressions too, and every result of a batch (the last one read as the
// engine gives its rows).
TEST(AdoSqlTool, PrintsEachKindOfValueInItsForm) {
    QTemporaryDir dir;
    const ToolRun r = adoSql(
        QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("v.db"))),
        "CREATE TABLE V (K int NOT NULL PRIMARY KEY, T varchar(20) NULL, F char(5) NULL, D decimal(12,2) NULL, "
        "M money NULL, B bit NULL, W datetime NULL, R float NULL, X bigint NULL)\n"
        "INSERT INTO V VALUES (1, 'Caja \xc3\xb1" "and\xc3\xba', 'ab', 12345.67, 10.5, 1, '2026-12-09 04:22:05', 0.1, "
        "9007199254740993)\n"
        "INSERT INTO V VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)\n"
        "INSERT INTO V VALUES (3, '', '\xc3\xb1', -0.5, -3, 0, '2026-01-02', 1e20, -7)\n"
        "GO\n"
        "SELECT K, T + '!' AS E, D * 2 AS G, W, 1.5 AS L FROM V ORDER BY K\n"
        "SELECT * FROM V ORDER BY K\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "records affected: 3\n"
              "K\tE\tG\tW\tL\n"
              "1\tCaja \xc3\xb1" "and\xc3\xba!\t24691.34\t2026-12-09 04:22:05\t1.5\n"
              "2\tNULL\tNULL\tNULL\t1.5\n"
              "3\t!\t-1\t2026-01-02 00:00:00\t1.5\n"
              "K\tT\tF\tD\tM\tB\tW\tR\tX\n"
              "1\tCaja \xc3\xb1" "and\xc3\xba\tab   \t12345.67\t10.5\t1\t2026-12-09 04:22:05\t0.1\t9007199254740993\n"
              "2\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\n"
              "3\t\t\xc3\xb1    \t-0.5\t-3\t0\t2026-01-02 00:00:00\t1e+20\t-7\n"
              "records affected: -1\n");
}

// Rows are written out in blocks: many rows come out whole and in order,
// before what the next batch prints.
TEST(AdoSqlTool, ManyRowsComeOutWholeAndInOrder) {
    QTemporaryDir dir;
    QByteArray input = "CREATE TABLE T (ID int NOT NULL PRIMARY KEY, N varchar(40) NOT NULL)\nBEGIN TRANSACTION\n";
    std::string expected = "records affected: 4000\nID\tN\n";
    for (int i = 1; i <= 4000; ++i) {
        const std::string n = "row number " + std::to_string(i) + " of the table";
        input += "INSERT INTO T VALUES (" + QByteArray::number(i) + ", '" + QByteArray::fromStdString(n) + "')\n";
        expected += std::to_string(i) + "\t" + n + "\n";
    }
    input += "COMMIT TRANSACTION\nGO\nSELECT ID, N FROM T ORDER BY ID\nGO\nSELECT X FROM T\n";
    expected += "records affected: -1\nerror: -2147217900 207 42S22 Invalid column name 'X'.\n";
    const ToolRun r = adoSql(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("m.db"))), input);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, expected);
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

namespace {

// The libraries a run of ado-sql loads, as the dynamic loader reports them.
QString LoadedLibraries(const QString& connectionString) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ADO_SQL_PATH), {connectionString});
    if (!p.waitForStarted(10000)) return QStringLiteral("<not started>");
    p.write("SELECT 1\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return QStringLiteral("<not finished>");
    return QString::fromLocal8Bit(p.readAllStandardError());
}

// unixODBC's driver manager is loaded by the first connection through it,
// not by a program that only opens embedded databases.
TEST(AdoSqlTool, LoadsTheOdbcDriverManagerOnlyForAnOdbcConnection) {
    QTemporaryDir dir;
    const QString embebida = LoadedLibraries(QStringLiteral("Provider=SQLite;Data Source=%1;Mode=Create;")
                                                 .arg(dir.filePath(QStringLiteral("e.db"))));
    ASSERT_TRUE(embebida.contains(QStringLiteral("libsqlite3"))) << embebida.left(2000).toStdString();
    EXPECT_FALSE(embebida.contains(QStringLiteral("libodbc"))) << embebida.left(2000).toStdString();
    const QString odbc = LoadedLibraries(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(dir.filePath(QStringLiteral("o.db"))));
    EXPECT_TRUE(odbc.contains(QStringLiteral("file=libodbc.so.2"))) << odbc.left(2000).toStdString();
}

}  // namespace

namespace {

// Several programs appending to one trace file: every line arrives whole.
TEST(AdoSqlTool, ProcessesSharingATraceFileKeepTheirLinesWhole) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.db"));
    const QString trace = dir.filePath(QStringLiteral("sql.log"));
    QByteArray input = "CREATE TABLE T (ID int NOT NULL PRIMARY KEY, N varchar(200) NULL)\nGO\n";
    ASSERT_EQ(adoSql(QStringLiteral("Provider=SQLite;Data Source=%1").arg(db), input).exitCode, 0);
    QByteArray batches;
    for (int i = 0; i < 200; ++i)
        batches += "SELECT ID, N, '" + QByteArray(150, 'x') + "' AS RELLENO FROM T WHERE ID = " + QByteArray::number(i) +
                   "\nGO\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CRP_SQL_TRACE"), trace);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int p = 0; p < 4; ++p) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(env);
        runs.back()->setStandardOutputFile(QProcess::nullDevice());
        runs.back()->start(QStringLiteral(ADO_SQL_PATH), {QStringLiteral("Provider=SQLite;Data Source=%1").arg(db)});
        ASSERT_TRUE(runs.back()->waitForStarted(10000));
        runs.back()->write(batches);
        runs.back()->closeWriteChannel();
    }
    for (auto& r : runs) ASSERT_TRUE(r->waitForFinished(60000));
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Four openings and 4 x 200 reads, and the empty text after the last line.
    ASSERT_EQ(lines.size(), 4 + 4 * 200 + 1);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        ASSERT_EQ(fields.size(), 7) << lines[i].toStdString();
        EXPECT_TRUE(fields[6] == "OPEN" || (fields[6].startsWith("SELECT ID, N, '") && fields[6].contains(" WHERE ID = ")))
            << lines[i].toStdString();
    }
}

}  // namespace
