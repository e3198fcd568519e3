// Failures on the embedded database as SQL Server reports them: native
// numbers, ADO numbers and SQL states; batches that go on after a failed
// statement; transactions; files that cannot be opened.

#include "platform/embedded/sqlite_test_support.h"

#include <QFile>
#include <chrono>
#include <sqlite3.h>
#include <thread>

using sqlitetest::Natives;
using sqlitetest::Scalar;

namespace {

class SmallDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("small.db"));
        cn = std::make_shared<plat::Connection>();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1;Mode=Create;").arg(path));
        cn->Execute(QStringLiteral(
            "CREATE TABLE P (ID int NOT NULL PRIMARY KEY, N varchar(5) NOT NULL, U varchar(5) NULL CONSTRAINT UQ_P UNIQUE,\n"
            "  Q int NULL CONSTRAINT CK_P_Q CHECK (Q > 0), F datetime NULL)\n"
            "CREATE TABLE C (ID int NOT NULL PRIMARY KEY, PID int NULL REFERENCES P (ID))\n"
            "INSERT INTO P (ID, N, U) VALUES (1, 'uno', 'u1')\n"
            "INSERT INTO C VALUES (1, 1)\n"));
    }

    std::string count() { return Scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM P")); }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<plat::Connection> cn;
};

struct ErrorCase {
    const char* name;
    const char* sql;
    long number;
    long native;
    const char* state;
    bool terminated;  // followed by 3621 "The statement has been terminated."
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorNumbers : public SmallDatabase, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorNumbers, AreTheServers) {
    const ErrorCase& c = GetParam();
    try {
        cn->Execute(QString::fromUtf8(c.sql));
        FAIL() << "no error raised";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Number(), c.number);
        ASSERT_GE(cn->errors().Count(), 1);
        const plat::ErrorItem& first = cn->errors().Item(0);
        EXPECT_EQ(e.Description().toStdString(), first.Description.toStdString());
        EXPECT_EQ(first.NativeError, c.native);
        EXPECT_EQ(first.SQLState.toStdString(), c.state);
        EXPECT_EQ(Natives(*cn), c.terminated ? (QList<long>{c.native, 3621}) : (QList<long>{c.native}));
    }
}

const ErrorCase kErrors[] = {
    {"DuplicatePrimaryKey", "INSERT INTO P (ID, N) VALUES (1, 'x')", -2147217873, 2627, "23000", true},
    {"DuplicateUniqueIgnoringCaseAndBlanks", "INSERT INTO P (ID, N, U) VALUES (2, 'x', 'U1 ')", -2147217873, 2627, "23000", true},
    {"ForeignKey", "INSERT INTO C VALUES (2, 9)", -2147217873, 547, "23000", true},
    {"ReferencedRowDeleted", "DELETE P WHERE ID = 1", -2147217873, 547, "23000", true},
    {"Check", "INSERT INTO P (ID, N, Q) VALUES (2, 'x', 0)", -2147217873, 547, "23000", true},
    {"NullNotAllowed", "INSERT INTO P (ID) VALUES (2)", -2147217873, 515, "23000", true},
    {"Truncation", "UPDATE P SET N = 'toolong' WHERE ID = 1", -2147217833, 8152, "22001", true},
    {"InvalidObject", "SELECT * FROM NOPE", -2147217865, 208, "42S02", false},
    {"InvalidColumn", "SELECT NOPE FROM P", -2147217900, 207, "42S22", false},
    {"Syntax", "SELEC * FROM P", -2147217900, 102, "42000", false},
    {"TruncateWithoutTable", "TRUNCATE TABLE", -2147217900, 102, "42000", false},
    {"UnclosedQuote", "SELECT * FROM P WHERE N = 'abc", -2147217900, 105, "42000", false},
    {"InvalidDate", "UPDATE P SET F = 'no date' WHERE ID = 1", -2147217913, 241, "22007", false},
    {"ImpossibleDate", "UPDATE P SET F = '31/02/2026' WHERE ID = 1", -2147217913, 242, "22007", false},
    {"CommitWithoutBegin", "COMMIT TRANSACTION", -2147217900, 3902, "25000", false},
    {"RollbackWithoutBegin", "ROLLBACK TRANSACTION", -2147217900, 3903, "25000", false},
    // Errors in a statement are never a failed connection (-2147467259).
    {"OrderByPositionOutOfRange", "SELECT N FROM P ORDER BY 5", -2147217900, 108, "42000", false},
    {"AggregateInWhere", "SELECT N FROM P WHERE COUNT(*) > 1", -2147217900, 147, "42000", false},
    {"IntegerOverflow", "SELECT abs(-9223372036854775807 - 1)", -2147217913, 8115, "22003", false},
    {"ConvertOutOfRange", "SELECT CONVERT(int, 1e300)", -2147217913, 8115, "22003", false},
    {"ConvertOutOfIntRange", "SELECT CONVERT(int, 2147483648)", -2147217913, 8115, "22003", false},
    {"CastOutOfTinyintRange", "SELECT CAST(-1 AS tinyint)", -2147217913, 8115, "22003", false},
    {"TextPlusNumberThatIsNone", "SELECT N + 1 FROM P", -2147217913, 245, "22018", false},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, ErrorNumbers, ::testing::ValuesIn(kErrors),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SmallDatabase, MessagesNameTheTableAndColumn) {
    try {
        cn->Execute(QStringLiteral("INSERT INTO P (ID) VALUES (2)"));
        FAIL();
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Description().toStdString(),
                  "Cannot insert the value NULL into column 'N', table 'small.dbo.P'; column does not allow nulls. "
                  "INSERT fails.");
    }
    try {
        cn->Execute(QStringLiteral("SELECT * FROM dbo.NOPE"));
        FAIL();
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Description().toStdString(), "Invalid object name 'NOPE'.");
    }
    try {
        cn->Execute(QStringLiteral("UPDATE P SET N = 'x' WHERE N = 'abc"));
        FAIL();
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Description().toStdString(), "Unclosed quotation mark after the character string 'abc'.");
    }
}

TEST_F(SmallDatabase, TrailingBlanksBeyondTheDeclaredLengthAreAccepted) {
    cn->Execute(QStringLiteral("UPDATE P SET N = 'cinco     ' WHERE ID = 1"));
    EXPECT_EQ(cn->errors().Count(), 0);
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT LEN(N) FROM P WHERE ID = 1")), "5");
}

const char* const kBatchWithDuplicate =
    "BEGIN TRANSACTION \r\r\rINSERT INTO P (ID, N) VALUES (2, 'dos')\rINSERT INTO P (ID, N) VALUES (1, 'dup')\r"
    "INSERT INTO P (ID, N) VALUES (3, 'tres')\r";

TEST_F(SmallDatabase, DuplicateInBatchGoesOnAndRollbackUndoesTheBatch) {
    EXPECT_THROW(cn->Execute(QString::fromUtf8(kBatchWithDuplicate)), plat::RuntimeError);
    EXPECT_EQ(Natives(*cn), (QList<long>{2627, 3621}));
    EXPECT_EQ(count(), "3");
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(count(), "1");
}

TEST_F(SmallDatabase, CommitAfterAFailedStatementKeepsTheGoodRows) {
    EXPECT_THROW(cn->Execute(QString::fromUtf8(kBatchWithDuplicate)), plat::RuntimeError);
    cn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    auto other = std::make_shared<plat::Connection>();
    other->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path));
    EXPECT_EQ(sqlitetest::Rows(*other, QStringLiteral("SELECT ID, N FROM P ORDER BY ID")),
              (sqlitetest::Lines{"1|uno", "2|dos", "3|tres"}));
}

TEST_F(SmallDatabase, MissingObjectEndsTheBatch) {
    EXPECT_THROW(cn->Execute(QStringLiteral("INSERT INTO P (ID, N) VALUES (2, 'dos')\r"
                                            "INSERT INTO NOPE VALUES (1)\r"
                                            "INSERT INTO P (ID, N) VALUES (3, 'tres')")),
                 plat::RuntimeError);
    EXPECT_EQ(Natives(*cn), (QList<long>{208}));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT MAX(ID) FROM P")), "2");
}

// Arithmetic errors end their statement only, a query's too.
TEST_F(SmallDatabase, ArithmeticErrorInAQueryLetsTheBatchGoOn) {
    EXPECT_THROW(cn->Execute(QStringLiteral("SELECT 1 / (ID - 1) FROM P\r"
                                            "INSERT INTO P (ID, N) VALUES (2, 'dos')\r"
                                            "SELECT ID * 2147483647 FROM P WHERE ID = 2\r"
                                            "INSERT INTO P (ID, N) VALUES (3, 'tres')")),
                 plat::RuntimeError);
    EXPECT_EQ(Natives(*cn), (QList<long>{8134, 8115}));
    EXPECT_EQ(count(), "3");
}

TEST_F(SmallDatabase, NestedTransactionsNeedTheirCommits) {
    cn->Execute(QStringLiteral("BEGIN TRANSACTION BEGIN TRAN INSERT INTO P (ID, N) VALUES (2, 'dos') COMMIT TRAN"));
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));  // the outer one is still open
    EXPECT_EQ(count(), "1");
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO P (ID, N) VALUES (2, 'dos')"));
    cn->CommitTrans();
    EXPECT_EQ(count(), "2");
    EXPECT_THROW(cn->CommitTrans(), plat::RuntimeError);
}

TEST_F(SmallDatabase, RecordsAffectedAddsTheStatementsOfABatch) {
    long affected = 0;
    cn->Execute(QStringLiteral("INSERT INTO P (ID, N) VALUES (2, 'dos') UPDATE P SET Q = 5 DELETE C"), &affected);
    EXPECT_EQ(affected, 4);
    cn->Execute(QStringLiteral("SELECT * FROM P"), &affected);
    EXPECT_EQ(affected, -1);
}

TEST(SqliteOpen, MissingFileIsNotCreatedAndTheErrorNamesThePath) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowhere.db"));
    auto cn = std::make_shared<plat::Connection>();
    try {
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1;User Id=sa").arg(path));
        FAIL();
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Number(), -2147467259);
        EXPECT_TRUE(e.Description().contains(path)) << e.Description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(cn->State(), plat::adStateClosed);
}

// A connection that opens the file while another one holds it waits for
// the lock instead of failing with "database is locked".
TEST(SqliteOpen, OpeningWaitsForAnotherConnectionsLock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bloqueada.db"));
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &otra), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra, "CREATE TABLE T (A int); BEGIN EXCLUSIVE; INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread suelta([otra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(otra, "COMMIT", nullptr, nullptr, nullptr);
    });
    auto cn = std::make_shared<plat::Connection>();
    EXPECT_NO_THROW(cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(path)));
    suelta.join();
    if (cn->State() == plat::adStateOpen) {
        EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT count(*) FROM T")), "1");
    }
    sqlite3_close(otra);
}

// The login and password given to Open are values: a ";" inside them adds
// no key (here Mode=Create would create the missing file).
TEST(SqliteOpen, LoginAndPasswordCannotAddKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowhere.db"));
    auto cn = std::make_shared<plat::Connection>();
    EXPECT_THROW(cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path), QStringLiteral("ana;Mode=Create"),
                          QStringLiteral("x;Mode=Create")),
                 plat::RuntimeError);
    EXPECT_FALSE(QFile::exists(path));

    const QString existing = testsupport::CreateSuiteDatabase(dir.path());
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(existing), QStringLiteral("ana;Mode=Read"));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT SUSER_SNAME()")), "ana;Mode=Read");
}

TEST(SqliteOpen, FileThatIsNoDatabaseIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    auto cn = std::make_shared<plat::Connection>();
    try {
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path));
        FAIL();
    } catch (const plat::RuntimeError& e) {
        EXPECT_TRUE(e.Description().contains(QStringLiteral("is not a database"))) << e.Description().toStdString();
    }
}

TEST(SqliteOpen, DefaultDatabaseSwitchesToTheSiblingFile) {
    QTemporaryDir dir;
    const QString main = testsupport::CreateSuiteDatabase(dir.path(), QStringLiteral("GESTION.db"));
    const QString stats = testsupport::CreateSuiteDatabase(dir.path(), QStringLiteral("ED_GKRWLDRFBMCZ.db"));
    auto other = testsupport::OpenSuiteConnection(stats);
    other->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TIMEOUT', '90')"));
    other->Close();

    auto cn = testsupport::OpenSuiteConnection(main);
    EXPECT_EQ(cn->DefaultDatabase().toStdString(), "GESTION");
    cn->setDefaultDatabase(main);  // its own name, as a path: nothing changes
    cn->setDefaultDatabase(QStringLiteral("gestion"));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")), "0");
    cn->setDefaultDatabase(QStringLiteral("ED_GKRWLDRFBMCZ"));
    EXPECT_EQ(cn->DefaultDatabase().toStdString(), "ED_GKRWLDRFBMCZ");
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'")), "90");
    try {
        cn->setDefaultDatabase(QStringLiteral("NINGUNA"));
        FAIL();
    } catch (const plat::RuntimeError&) {
        EXPECT_EQ(Natives(*cn), (QList<long>{911}));
    }
}

}  // namespace

// A NUL character ends the engine's reading of a statement: the text is
// refused whole with a syntax error, and nothing of it runs.
TEST_F(SmallDatabase, ATextWithANulCharacterIsRefused) {
    for (const QString& sql : {QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral("\n"),
                               QStringLiteral("DELETE C") + QChar(0) + QStringLiteral(" garbage")}) {
        try {
            cn->Execute(sql);
            FAIL() << "no error raised";
        } catch (const plat::RuntimeError& e) {
            EXPECT_EQ(e.Number(), -2147217900);
            EXPECT_EQ(Natives(*cn), (QList<long>{102}));
        }
    }
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM C")), "1");
}

// A money or smallmoney value beyond its type's range is refused as the
// server refuses it, whether inserted, updated or converted; nothing is
// written.
TEST_F(SmallDatabase, MoneyBeyondItsRangeIsAnArithmeticOverflow) {
    cn->Execute(QStringLiteral("CREATE TABLE M (ID int, V money NULL, S smallmoney NULL)\n"
                               "INSERT INTO M VALUES (1, 922337203685477, 214748.3647), (2, -922337203685477, -214748.3648)"));
    const struct {
        const char* sql;
        const char* type;
        bool terminated;
    } cases[] = {
        {"INSERT INTO M (ID, V) VALUES (3, 1e15)", "money", true},
        {"INSERT INTO M (ID, V) VALUES (3, -1000000000000000)", "money", true},
        {"INSERT INTO M (ID, V) SELECT 3, '1e15'", "money", true},
        {"INSERT INTO M (ID, S) VALUES (3, 214748.3648)", "smallmoney", true},
        {"UPDATE M SET S = -300000 WHERE ID = 2", "smallmoney", true},
        {"SELECT CONVERT(money, 1e15)", "money", false},
        {"SELECT CAST(-1e300 AS money)", "money", false},
        {"SELECT CONVERT(smallmoney, '214749')", "smallmoney", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            sqlitetest::Rows(*cn, QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error";
        } catch (const plat::RuntimeError& e) {
            EXPECT_EQ(e.Description().toStdString(),
                      std::string("Arithmetic overflow error converting numeric to data type ") + c.type + ".");
            EXPECT_EQ(e.Number(), -2147217913);
            EXPECT_EQ(Natives(*cn), c.terminated ? (QList<long>{8115, 3621}) : (QList<long>{8115}));
        }
    }
    // a money expression beyond the range fails as it is computed
    try {
        sqlitetest::Rows(*cn, QStringLiteral("UPDATE M SET V = V * 2 WHERE ID = 1"));
        ADD_FAILURE() << "no error";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Description().toStdString(), "Arithmetic overflow error converting expression to data type money.");
        EXPECT_EQ(Natives(*cn), (QList<long>{8115, 3621}));
    }
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM M")), "2");
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT ID FROM M WHERE V = 922337203685477 AND S = 214748.3647")), "1");
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT TRY_CONVERT(money, 1e15), CONVERT(money, 12.5)")), "NULL|12.5");
}

// Amounts beyond the currency range that another program wrote into the
// file (the embedded database refuses them) are read as numbers, never
// wrong; a value that fails while it is read leaves no statement behind, so
// other writers of the file are not locked out.
TEST_F(SmallDatabase, MoneyBeyondTheCurrencyRangeReadsRightAndReleasesTheFile) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const int written = sqlite3_exec(db,
                                     "CREATE TABLE M (ID int, V money);"
                                     "INSERT INTO M VALUES (1, 1000000000000000), (2, 1e300), (3, 12.5), (4, -922337203685477)",
                                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(written, SQLITE_OK);
    auto rs = cn->Execute(QStringLiteral("SELECT V FROM M ORDER BY ID"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), 1e15);
    rs->MoveNext();
    EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), 1e300);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).Value().type(), plat::Variant::Type::Currency);
    EXPECT_EQ(rs->Fields(0).Value().currencyTenThousandths(), 125000);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).Value().currencyTenThousandths(), -9223372036854770000LL);

    // A failure in the middle of reading: the statement is released at once.
    EXPECT_THROW(cn->Execute(QStringLiteral("SELECT V, CONVERT(int, V) FROM M ORDER BY ID")), plat::RuntimeError);
    auto other = std::make_shared<plat::Connection>();
    other->setCommandTimeout(2);
    other->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path));
    EXPECT_NO_THROW(other->Execute(QStringLiteral("INSERT INTO C VALUES (5, 1)")));
}

// "+" by the operands' types, as on the server: texts concatenate, numbers
// add, a text with a number is converted; the usual precedence holds.
TEST_F(SmallDatabase, PlusFollowsTheOperandsTypes) {
    cn->Execute(QStringLiteral("UPDATE P SET F = '13/12/2026 10:30' WHERE ID = 1"));
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT 'a' + 'b'", "ab"},
        {"SELECT N + ' X' FROM P", "uno X"},
        {"SELECT 1 + 2", "3"},
        {"SELECT '5' + 1", "6"},
        {"SELECT ' 5 ' + 1.5", "6.5"},
        {"SELECT NULL + 1", "NULL"},
        {"SELECT N + NULL FROM P", "NULL"},
        {"SELECT 2 * 3 + 4", "10"},
        {"SELECT 10 - 2 + 1", "9"},
        {"SELECT 1 + 2 * 3", "7"},
        {"SELECT -1 + 2", "1"},
        {"SELECT 2 * -1 + 5", "3"},
        {"SELECT (1 + 2) * 3", "9"},
        {"SELECT 1 + 2 + 3 + 4", "10"},
        {"SELECT 'a' + CAST(1 AS varchar(5)) + 'b'", "a1b"},
        {"SELECT CASE WHEN ID = 1 THEN 'x' END + 'y' FROM P", "xy"},
        {"SELECT COUNT(*) + 1 FROM P WHERE N + 'o' = 'unoo'", "2"},
        {"SELECT F + 1 FROM P", "2026-12-14 10:30:00"},
    };
    for (const auto& [sql, expected] : cases) {
        try {
            EXPECT_EQ(Scalar(*cn, QString::fromUtf8(sql)), expected) << sql;
        } catch (const plat::RuntimeError& e) {
            ADD_FAILURE() << sql << ": " << e.Description().toStdString();
        }
    }
    cn->Execute(QStringLiteral("UPDATE P SET N = N + 'x' WHERE ID = 1"));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT N FROM P WHERE ID = 1")), "unox");
}
