// The statement trace: the line each round trip writes on the embedded
// database, nothing when it is off, and a file that cannot be opened.

#include "platform/ado/sql_trace.h"
#include "platform/embedded/sqlite_test_support.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using SuiteDb = sqlitetest::SuiteDatabase;

QStringList TraceLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The trace into a file of the test's folder while the object lives.
class Traced : public SuiteDb {
protected:
    void SetUp() override {
        SuiteDb::SetUp();
        file = dir.filePath(QStringLiteral("trace.log"));
        plat::SqlTrace::setFile(file, true);
    }
    void TearDown() override { plat::SqlTrace::setFile(QString(), true); }
    QString file;
};

struct TraceCase {
    const char* name;
    std::function<void(plat::Connection&)> run;
    // The statement field, the rows and affected fields, the error fields.
    const char* statement;
    const char* rows;
    const char* affected;
    const char* errors;  // "" none; else the first error field's start
    int errorFields;     // every error of the list is a field
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class TraceLine : public Traced, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TraceLine, OneLinePerRoundTrip) {
    const TraceCase& c = GetParam();
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Pan'),('2','Leche')"));
    QFile::remove(file);
    plat::SqlTrace::setFile(file, true);
    try {
        c.run(*cn);
    } catch (const plat::RuntimeError&) {
    }
    const QStringList lines = TraceLines(file);
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList f = lines[0].split(QLatin1Char('\t'));
    ASSERT_GE(f.size(), 7) << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(f[0])
                    .hasMatch())
        << f[0].toStdString();
    EXPECT_TRUE(f[1].endsWith(QStringLiteral("]"))) << f[1].toStdString();
    EXPECT_EQ(f[2], QStringLiteral("server= database=") + path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ms=\\d+\\.\\d{3}$")).match(f[3]).hasMatch()) << f[3].toStdString();
    EXPECT_EQ(f[4], QString::fromUtf8(c.rows));
    EXPECT_EQ(f[5], QString::fromUtf8(c.affected));
    EXPECT_EQ(f[6], QString::fromUtf8(c.statement));
    ASSERT_EQ(f.size(), 7 + c.errorFields) << lines[0].toStdString();
    if (c.errorFields > 0) {
        EXPECT_TRUE(f[7].startsWith(QString::fromUtf8(c.errors))) << f[7].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, TraceLine,
    ::testing::Values(
        TraceCase{"ReadCountsEveryRowRead",
                  [](plat::Connection& cn) { sqlitetest::Rows(cn, QStringLiteral("SELECT * FROM TA_CCOSTO")); },
                  "SELECT * FROM TA_CCOSTO", "rows=2", "affected=-1", "", 0},
        TraceCase{"StaticRecordset",
                  [](plat::Connection& cn) {
                      plat::Recordset rs;
                      rs.Open(QStringLiteral("SELECT CODIGO FROM TA_CCOSTO"), cn.shared_from_this(), plat::adOpenStatic,
                              plat::adLockReadOnly);
                  },
                  "SELECT CODIGO FROM TA_CCOSTO", "rows=2", "affected=-1", "", 0},
        TraceCase{"RowsHandedToASink",
                  [](plat::Connection& cn) {
                      struct Ignora final : plat::RowSink {
                          void columns(const QVector<plat::ColumnInfo>&) override {}
                          bool row(const QByteArrayView*, int) override { return true; }
                      } ignora;
                      cn.ExecuteRows(QStringLiteral("SELECT CODIGO FROM TA_CCOSTO"), ignora);
                  },
                  "SELECT CODIGO FROM TA_CCOSTO", "rows=2", "affected=-1", "", 0},
        TraceCase{"WriteCountsRecordsAffected",
                  [](plat::Connection& cn) {
                      cn.Execute(QStringLiteral("UPDATE TA_CCOSTO\r\nSET DESCRIPCION = 'x\tC:\\tmp'"));
                  },
                  "UPDATE TA_CCOSTO\\r\\nSET DESCRIPCION = 'x\\tC:\\\\tmp'", "rows=0", "affected=2", "", 0},
        TraceCase{"FailingStatementGivesItsErrors",
                  [](plat::Connection& cn) { cn.Execute(QStringLiteral("SELECT * FROM NO_EXISTE")); },
                  "SELECT * FROM NO_EXISTE", "rows=0", "affected=-1", "error=-2147217865 208 42S02 Invalid object name", 1},
        TraceCase{"DuplicateKeyAndTheStatementEndedNotice",
                  [](plat::Connection& cn) {
                      cn.Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Otra')"));
                  },
                  "INSERT INTO TA_CCOSTO VALUES ('1','Otra')", "rows=0", "affected=-1",
                  "error=-2147217873 2627 23000 Violation of PRIMARY KEY", 2},
        TraceCase{"TransactionCommand", [](plat::Connection& cn) { cn.BeginTrans(); }, "BEGIN TRANSACTION",
                  "rows=0", "affected=-1", "", 0},
        TraceCase{"CatalogueList",
                  [](plat::Connection& cn) {
                      cn.OpenSchema(plat::adSchemaTables, {plat::Variant(), plat::Variant(),
                                                           plat::Variant(QStringLiteral("TA_CCOSTO"))});
                  },
                  "OpenSchema 20 (,,TA_CCOSTO)", "rows=1", "affected=-1", "", 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Traced, OpeningIsALineAndNeverShowsTheLogin) {
    plat::Connection other;
    other.Open(QStringLiteral("Provider=SQLite;Data Source=%1;User Id=ana;Password=s3cr3t").arg(path));
    const QStringList lines = TraceLines(file);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tOPEN"))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("ana")));

    plat::Connection missing;
    EXPECT_THROW(missing.Open(QStringLiteral("Provider=SQLite;Data Source=%1;Password=s3cr3t")
                                  .arg(dir.filePath(QStringLiteral("no/such.db")))),
                 plat::RuntimeError);
    const QStringList after = TraceLines(file);
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after[1].contains(QStringLiteral("\tOPEN\terror="))) << after[1].toStdString();
    EXPECT_FALSE(after[1].contains(QStringLiteral("s3cr3t")));
}

TEST_F(Traced, ServerConnectionsNameServerAndDatabaseOnly) {
    EXPECT_EQ(plat::SqlTrace::describeConnection(
                  QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV01\\INST;Database =GESTION;UId=sa;Pwd=clave;")),
              QStringLiteral("server=SRV01\\\\INST database=GESTION"));
    EXPECT_EQ(plat::SqlTrace::describeConnection(
                  QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=clave;")),
              QStringLiteral("server= database=PROD"));
}

TEST_F(SuiteDb, TraceOffWritesNothing) {
    const QString file = dir.filePath(QStringLiteral("off.log"));
    plat::SqlTrace::setFile(file, true);
    plat::SqlTrace::setFile(QString(), true);
    EXPECT_FALSE(plat::SqlTrace::on());
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Pan')"));
    sqlitetest::Rows(*cn, QStringLiteral("SELECT * FROM TA_CCOSTO"));
    cn->BeginTrans();
    cn->CommitTrans();
    EXPECT_EQ(QFile(file).size(), 0);
}

TEST_F(SuiteDb, UnopenableFileIsReportedOnceAndTheProgramGoesOn) {
    const QString bad = dir.filePath(QStringLiteral("no/such/folder/trace.log"));
    ::testing::internal::CaptureStderr();
    plat::SqlTrace::setFile(bad, true);
    plat::SqlTrace::setFile(bad, true);
    EXPECT_EQ(sqlitetest::Scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM TA_CCOSTO")), "0");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(plat::SqlTrace::on());
    const std::string needle = bad.toStdString();
    const auto first = err.find(needle);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(needle, first + 1), std::string::npos) << err;
    plat::SqlTrace::setFile(QString(), true);
}

}  // namespace
