// The statements of everyday scripts on the embedded database: variables,
// "name = expression" aliases, UPDATE/DELETE with joins, temporary tables,
// identity columns and NEWID. Each case is a batch and what the server
// gives for it: the rows of its last result, or its errors' native numbers.

#include "platform/ado/ado_recordset.h"
#include "platform/embedded/sqlite_test_support.h"

#include <QRegularExpression>

using sqlitetest::Lines;
using sqlitetest::Natives;
using sqlitetest::Rows;
using sqlitetest::Scalar;

namespace {

struct Outcome {
    Lines rows;                  // the last result's rows, fields joined by "|"
    QList<long> natives;         // the errors' native numbers, in order
    long recordsAffected = -1;
};

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("s.db"));
        cn = open(QStringLiteral("Mode=Create;"));
        cn->Execute(QStringLiteral(
            "CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, NOMBRE varchar(10) NULL, Q int NULL)\n"
            "INSERT INTO T (NOMBRE, Q) VALUES ('uno', 1), ('dos', 2), ('tres', 3)\n"
            "CREATE TABLE U (ID int NOT NULL PRIMARY KEY, T_ID int NULL, V int NULL)\n"
            "INSERT INTO U VALUES (1, 1, 10), (2, 3, 30), (3, 3, 31)\n"));
    }

    std::shared_ptr<plat::Connection> open(const QString& extra = {}) {
        auto c = std::make_shared<plat::Connection>();
        c->Open(QStringLiteral("Provider=SQLite;Data Source=%1;%2").arg(path, extra));
        return c;
    }

    Outcome run(const QString& sql, plat::Connection* on = nullptr) {
        plat::Connection& c = on ? *on : *cn;
        Outcome out;
        try {
            const plat::ExecResult r = c.ExecuteWithParams(sql, {});
            out.recordsAffected = r.recordsAffected;
            if (!r.results.empty()) {
                const plat::ResultSet& last = r.results.back();
                for (qsizetype row = 0; row < last.rows.size(); ++row) {
                    QStringList fields;
                    for (qsizetype col = 0; col < last.columns.size(); ++col)
                        fields << sqlitetest::cellText(last.rows.value(row, static_cast<int>(col)));
                    out.rows.push_back(fields.join(QLatin1Char('|')).toStdString());
                }
            }
        } catch (const plat::RuntimeError&) {
            out.natives = Natives(c);
        }
        return out;
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<plat::Connection> cn;
};

struct BatchCase {
    const char* name;
    const char* sql;
    Lines rows;
    QList<long> natives;  // empty: the batch succeeds
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class Batches : public Script, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batches, GiveTheServersOutcome) {
    const Outcome out = run(QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(out.natives, GetParam().natives);
    if (GetParam().natives.isEmpty()) {
        EXPECT_EQ(out.rows, GetParam().rows);
    }
}

const BatchCase kVariables[] = {
    {"DeclareWithValueInWhere", "DECLARE @n int = 2 SELECT NOMBRE FROM T WHERE ID = @n", {"dos"}, {}},
    {"SeveralInOneDeclare", "DECLARE @a int = 1, @b varchar(10) = 'tres', @c int; SELECT @a, @b, @c", {"1|tres|NULL"}, {}},
    {"SetThenUse", "DECLARE @q int; SET @q = 3; SELECT NOMBRE FROM T WHERE Q = @q", {"tres"}, {}},
    {"SetFromSubquery", "DECLARE @m int SET @m = (SELECT MAX(Q) FROM T) SELECT @m", {"3"}, {}},
    {"CompoundSet", "DECLARE @n int = 5 SET @n += 2 SET @n *= 3 SELECT @n", {"21"}, {}},
    {"SelectAssignsTheLastRow", "DECLARE @s varchar(10) SELECT @s = NOMBRE FROM T ORDER BY ID SELECT @s", {"tres"}, {}},
    {"SelectWithoutRowLeavesTheValue",
     "DECLARE @s varchar(10) = 'x' SELECT @s = NOMBRE FROM T WHERE ID = 99 SELECT @s", {"x"}, {}},
    {"SelectAssignsSeveral", "DECLARE @a int, @b varchar(10) SELECT TOP 1 @a = Q, @b = NOMBRE FROM T WHERE ID > 1 ORDER BY ID "
     "SELECT @a, @b", {"2|dos"}, {}},
    {"AssigningSelectReturnsNoRows", "DECLARE @a int SELECT COUNT(*) FROM T SELECT @a = 1", {"3"}, {}},
    {"RowCountOfAnAssigningSelect", "DECLARE @s varchar(10) SELECT @s = NOMBRE FROM T SELECT @@ROWCOUNT", {"3"}, {}},
    {"NullUntilSet", "DECLARE @n int SELECT COUNT(*) FROM T WHERE Q = @n OR @n IS NULL", {"3"}, {}},
    {"NamesIgnoreCase", "DECLARE @Num int = 4 SELECT @NUM", {"4"}, {}},
    // the value takes the declared type, as CONVERT gives it
    {"TextToInt", "DECLARE @i int = '12' SELECT @i + 1", {"13"}, {}},
    {"TextCutToTheLength", "DECLARE @v varchar(3) = 'abcdef' SELECT @v", {"abc"}, {}},
    {"VarcharWithoutLengthHoldsOne", "DECLARE @v varchar SET @v = 'abc' SELECT @v", {"a"}, {}},
    {"DecimalRounded", "DECLARE @d decimal(9,2) = 2.345 SELECT @d * 2", {"4.7"}, {}},
    {"DateVariable", "DECLARE @d datetime = '13/12/2026' SELECT CONVERT(varchar(10), DATEADD(day, 1, @d), 103)",
     {"14/12/2026"}, {}},
    // in VALUES, SET lists and the conditions of IF
    {"InValuesAndSetList",
     "DECLARE @n varchar(10) = 'cuatro', @k int = 10 INSERT INTO T (NOMBRE, Q) VALUES (@n, 4) "
     "UPDATE T SET Q = Q * @k WHERE NOMBRE = @n SELECT Q FROM T WHERE NOMBRE = @n", {"40"}, {}},
    {"InIfExists", "DECLARE @n int = 2 IF EXISTS (SELECT 1 FROM T WHERE ID = @n) SELECT 'si' ELSE SELECT 'no'", {"si"}, {}},
    {"IfCondition", "DECLARE @n int = 5 IF @n > 3 SELECT 'grande' ELSE SELECT 'chico'", {"grande"}, {}},
    {"IfConditionOnNullIsFalse", "DECLARE @n int IF @n > 3 SELECT 'grande' ELSE SELECT 'chico'", {"chico"}, {}},
    {"IfConditionWithSubquery", "IF (SELECT COUNT(*) FROM T) = 3 SELECT 'tres'", {"tres"}, {}},
    // errors
    {"Undeclared", "SELECT NOMBRE FROM T WHERE ID = @x", {}, {137}},
    {"DeclaredTwice", "DECLARE @a int DECLARE @b int, @A int", {}, {134}},
    {"TableVariableUndeclared", "SELECT * FROM @ADMIN_v_ta_cajas WHERE 1 = 1", {}, {1087}},
    {"UsedBeforeItsDeclare", "SET @a = 1 DECLARE @a int", {}, {137}},
    {"ConversionFails", "DECLARE @i int = 'x'", {}, {245}},
    {"AssignMixedWithRows", "DECLARE @a int SELECT @a = 1, 2", {}, {141}},
    {"RowByRowAccumulationRefused", "DECLARE @s varchar(100) = '' SELECT @s = @s + NOMBRE FROM T", {}, {102}},
    {"TableVariableRefused", "DECLARE @t TABLE (a int)", {}, {102}},
};
INSTANTIATE_TEST_SUITE_P(Variables, Batches, ::testing::ValuesIn(kVariables),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Script, AnUndeclaredVariableStopsTheWholeBatchBeforeItRuns) {
    const Outcome out = run(QStringLiteral("INSERT INTO T (NOMBRE) VALUES ('z') SELECT @x"));
    EXPECT_EQ(out.natives, (QList<long>{137}));
    EXPECT_EQ(cn->errors().Item(0).Description.toStdString(), "Must declare the scalar variable \"@x\".");
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T")), "3");
}

TEST_F(Script, VariablesLiveForOneBatch) {
    EXPECT_EQ(run(QStringLiteral("DECLARE @n int = 1 SELECT @n")).rows, (Lines{"1"}));
    EXPECT_EQ(run(QStringLiteral("SELECT @n")).natives, (QList<long>{137}));
    // declared again in the next batch: a new variable, NULL
    EXPECT_EQ(run(QStringLiteral("DECLARE @n int SELECT @n")).rows, (Lines{"NULL"}));
}

TEST_F(Script, VariablesAndPositionalParametersInOneStatement) {
    const plat::ExecResult r = cn->ExecuteWithParams(
        QStringLiteral("DECLARE @q int = 2 SELECT NOMBRE FROM T WHERE Q >= @q AND ID <= ? ORDER BY ID"),
        {plat::Variant(3LL)});
    ASSERT_EQ(r.results.size(), 1u);
    ASSERT_EQ(r.results[0].rows.size(), 2);
    EXPECT_EQ(r.results[0].rows.value(1, 0).toString().toStdString(), "tres");
}

// ---- SELECT name = expression

const BatchCase kAliases[] = {
    {"AliasEqualsExpression", "SELECT Nombre = NOMBRE, Doble = Q * 2 FROM T WHERE ID = 1", {"uno|2"}, {}},
    {"InADerivedTable", "SELECT d.n FROM (SELECT n = Q + 1 FROM T) d WHERE d.n = 3", {"3"}, {}},
    {"AfterTop", "SELECT TOP 1 n = NOMBRE FROM T ORDER BY ID DESC", {"tres"}, {}},
    {"ComparisonsStayComparisons", "SELECT CASE WHEN Q = 1 THEN 'a' ELSE 'b' END, x = CASE WHEN Q = 2 THEN 1 END "
     "FROM T WHERE Q = 1", {"a|NULL"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Aliases, Batches, ::testing::ValuesIn(kAliases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Script, EqualsAliasesNameTheColumns) {
    auto rs = cn->Execute(QStringLiteral("SELECT Nombre = NOMBRE, [Con Blanco] = Q, 'Texto' = 1, ID FROM T"));
    Lines names;
    for (int i = 0; i < rs->FieldCount(); ++i) names.push_back(rs->Fields(i).Name().toStdString());
    EXPECT_EQ(names, (Lines{"Nombre", "Con Blanco", "Texto", "ID"}));
}

// ---- UPDATE and DELETE with joins: the rows the server changes, and their count

struct JoinedWriteCase {
    const char* name;
    const char* sql;
    long affected;
    const char* check;  // a query of the tables afterwards
    Lines rows;
};

void PrintTo(const JoinedWriteCase& c, std::ostream* os) { *os << c.name; }

class JoinedWrites : public Script, public ::testing::WithParamInterface<JoinedWriteCase> {};

TEST_P(JoinedWrites, ChangeTheServersRows) {
    const Outcome out = run(QString::fromUtf8(GetParam().sql));
    ASSERT_EQ(out.natives, QList<long>{});
    EXPECT_EQ(out.recordsAffected, GetParam().affected);
    EXPECT_EQ(Rows(*cn, QString::fromUtf8(GetParam().check)), GetParam().rows);
}

// U: (1, T_ID 1, V 10), (2, T_ID 3, V 30), (3, T_ID 3, V 31)
const JoinedWriteCase kJoinedWrites[] = {
    {"UpdateAliasInnerJoin", "UPDATE t SET Q = u.V FROM T t INNER JOIN U u ON u.T_ID = t.ID WHERE u.V < 31", 2,
     "SELECT ID, Q FROM T ORDER BY ID", {"1|10", "2|2", "3|30"}},
    {"UpdateCountsATargetRowOnceWhateverItsMatches", "UPDATE t SET Q = 0 FROM T t JOIN U u ON u.T_ID = t.ID", 2,
     "SELECT ID, Q FROM T ORDER BY ID", {"1|0", "2|2", "3|0"}},
    {"UpdateLeftJoin", "UPDATE t SET Q = ISNULL(u.V, 0) FROM T t LEFT JOIN U u ON u.T_ID = t.ID AND u.V < 31", 3,
     "SELECT ID, Q FROM T ORDER BY ID", {"1|10", "2|0", "3|30"}},
    {"UpdateByTheTablesOwnName", "UPDATE T SET Q = U.V FROM T JOIN U ON U.T_ID = T.ID WHERE U.ID = 1", 1,
     "SELECT ID, Q FROM T ORDER BY ID", {"1|10", "2|2", "3|3"}},
    {"UpdateCommaJoinQualifiedColumn", "UPDATE t SET t.Q = u.V + 1 FROM T t, U u WHERE u.T_ID = t.ID AND u.ID = 2", 1,
     "SELECT ID, Q FROM T ORDER BY ID", {"1|1", "2|2", "3|31"}},
    {"UpdateSeveralColumns",
     "UPDATE t SET Q = u.V, NOMBRE = 'x' + t.NOMBRE FROM dbo.T AS t JOIN U u ON u.T_ID = t.ID WHERE u.ID = 1", 1,
     "SELECT NOMBRE, Q FROM T WHERE ID = 1", {"xuno|10"}},
    {"UpdateTargetNotInTheFrom", "UPDATE T SET Q = U.V FROM U WHERE U.T_ID = T.ID AND U.ID = 1", 1,
     "SELECT ID, Q FROM T ORDER BY ID", {"1|10", "2|2", "3|3"}},
    {"DeleteAliasJoin", "DELETE t FROM T t JOIN U u ON u.T_ID = t.ID", 2, "SELECT ID FROM T", {"2"}},
    {"DeleteFromAliasFromJoin", "DELETE FROM t FROM T t JOIN U u ON u.T_ID = t.ID WHERE u.V = 10", 1,
     "SELECT ID FROM T ORDER BY ID", {"2", "3"}},
    {"DeleteByTheTablesOwnName", "DELETE T FROM T INNER JOIN U ON U.T_ID = T.ID WHERE U.V > 30", 1,
     "SELECT ID FROM T ORDER BY ID", {"1", "2"}},
    {"DeleteLeftJoinWithoutMatch", "DELETE t FROM T t LEFT JOIN U u ON u.T_ID = t.ID WHERE u.ID IS NULL", 1,
     "SELECT ID FROM T ORDER BY ID", {"1", "3"}},
    {"DeleteTargetNotInTheFrom", "DELETE U FROM T WHERE T.ID = U.T_ID AND T.NOMBRE = 'tres'", 2, "SELECT ID FROM U",
     {"1"}},
};
INSTANTIATE_TEST_SUITE_P(Joins, JoinedWrites, ::testing::ValuesIn(kJoinedWrites),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- temporary tables

const BatchCase kTemporaryTables[] = {
    {"CreatedFilledRead", "CREATE TABLE #t (a int, b varchar(5)) INSERT INTO #t VALUES (1, 'x'), (2, 'y') "
     "SELECT b FROM #t WHERE a = 2", {"y"}, {}},
    {"TextsCompareAsTheServers", "CREATE TABLE #t (b varchar(5)) INSERT INTO #t VALUES ('Abc ') "
     "SELECT COUNT(*) FROM #t WHERE b = 'ABC'", {"1"}, {}},
    {"DeclaredLengthKept", "CREATE TABLE #t (b varchar(5)) INSERT INTO #t VALUES ('abcdef')", {}, {8152, 3621}},
    {"DatesKeptAsDates", "CREATE TABLE #d (d datetime) INSERT INTO #d VALUES ('13/12/2026') SELECT YEAR(d), MONTH(d) FROM #d",
     {"2026|12"}, {}},
    {"JoinedWithATable", "CREATE TABLE #ids (id int) INSERT INTO #ids SELECT ID FROM T WHERE Q > 1 "
     "SELECT NOMBRE FROM T JOIN #ids i ON i.id = T.ID ORDER BY T.ID", {"dos", "tres"}, {}},
    {"Altered", "CREATE TABLE #t (a int) ALTER TABLE #t ADD b varchar(3) INSERT INTO #t VALUES (1, 'z') SELECT b FROM #t",
     {"z"}, {}},
    {"Dropped", "CREATE TABLE #t (a int) DROP TABLE #t SELECT a FROM #t", {}, {208}},
    {"DroppedIfExists", "DROP TABLE IF EXISTS #t CREATE TABLE #t (a int) DROP TABLE IF EXISTS #t SELECT 1", {"1"}, {}},
    {"TempdbPrefix", "CREATE TABLE #t (a int) INSERT INTO #t VALUES (5) SELECT a FROM tempdb..#t", {"5"}, {}},
    {"GlobalName", "CREATE TABLE ##g (a int) INSERT INTO ##g VALUES (7) SELECT a FROM ##g", {"7"}, {}},
    {"UpdateJoinedWithATemporaryTable", "CREATE TABLE #n (id int, q int) INSERT INTO #n VALUES (2, 20) "
     "UPDATE t SET Q = n.q FROM T t JOIN #n n ON n.id = t.ID SELECT Q FROM T WHERE ID = 2", {"20"}, {}},
    {"DroppedWhenObjectIdFindsIt", "CREATE TABLE #t (a int) IF OBJECT_ID('tempdb..#t') IS NOT NULL DROP TABLE #t "
     "IF OBJECT_ID('tempdb..#t') IS NULL SELECT 'gone'", {"gone"}, {}},
    {"ObjectIdOfTablesAndViews", "SELECT CASE WHEN OBJECT_ID('dbo.T') IS NOT NULL THEN 1 ELSE 0 END, "
     "CASE WHEN OBJECT_ID('[T]', 'U') IS NOT NULL THEN 1 ELSE 0 END, CASE WHEN OBJECT_ID('T', 'V') IS NULL THEN 1 ELSE 0 END, "
     "CASE WHEN OBJECT_ID('NADA') IS NULL THEN 1 ELSE 0 END", {"1|1|1|1"}, {}},
    {"SelectIntoRefused", "SELECT ID INTO #t FROM T", {}, {102}},
    {"AccessDateLiteralStillADate", "SELECT COUNT(*) FROM T WHERE #13/12/2026# > '2000-01-01'", {"3"}, {}},
};
INSTANTIATE_TEST_SUITE_P(TemporaryTables, Batches, ::testing::ValuesIn(kTemporaryTables),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Script, TemporaryTablesBelongToTheirConnection) {
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE #t (a int) INSERT INTO #t VALUES (1)")).natives, QList<long>{});
    // another batch of the same connection sees it
    EXPECT_EQ(run(QStringLiteral("SELECT a FROM #t")).rows, (Lines{"1"}));
    // another connection does not, and may have its own
    auto other = open();
    EXPECT_EQ(run(QStringLiteral("SELECT a FROM #t"), other.get()).natives, (QList<long>{208}));
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE #t (a int) INSERT INTO #t VALUES (2)"), other.get()).natives, QList<long>{});
    EXPECT_EQ(run(QStringLiteral("SELECT a FROM #t"), other.get()).rows, (Lines{"2"}));
    EXPECT_EQ(run(QStringLiteral("SELECT a FROM #t")).rows, (Lines{"1"}));
    // nothing of it in the database file
    EXPECT_EQ(Scalar(*other, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%#%'")), "0");
    // gone when the connection closes
    cn->Close();
    cn = open();
    EXPECT_EQ(run(QStringLiteral("SELECT a FROM #t")).natives, (QList<long>{208}));
}

// ---- identity columns, SCOPE_IDENTITY(), @@IDENTITY, NEWID()

const BatchCase kIdentities[] = {
    {"Seed", "CREATE TABLE I (ID int IDENTITY(100, 1) NOT NULL PRIMARY KEY, A varchar(5) NULL) "
     "INSERT INTO I (A) VALUES ('a'), ('b') SELECT ID FROM I ORDER BY ID", {"100", "101"}, {}},
    {"KeyDeclaredAmongTheConstraints",
     "CREATE TABLE I (ID int IDENTITY(1,1) NOT NULL, A varchar(5) NULL, CONSTRAINT PK_I PRIMARY KEY CLUSTERED (ID ASC)) "
     "INSERT INTO I (A) VALUES ('a') DELETE FROM I INSERT INTO I (A) VALUES ('b') SELECT ID, A FROM I", {"2|b"}, {}},
    {"ScopeIdentityAndIdentityAfterAnInsert", "INSERT INTO T (NOMBRE) VALUES ('cuatro') SELECT SCOPE_IDENTITY(), @@IDENTITY",
     {"4|4"}, {}},
    // the fixture's rows were inserted by an earlier batch of the connection
    {"EarlierBatchesInsertForTheConnectionOnly", "SELECT SCOPE_IDENTITY(), @@IDENTITY", {"NULL|3"}, {}},
    {"LastRowOfSeveral", "INSERT INTO T (NOMBRE) VALUES ('a'), ('b') SELECT SCOPE_IDENTITY()", {"5"}, {}},
    {"InsertIntoATableWithoutIdentityLeavesIt",
     "INSERT INTO T (NOMBRE) VALUES ('c') INSERT INTO U VALUES (9, 1, 1) SELECT SCOPE_IDENTITY()", {"4"}, {}},
    {"InsertOfNoRowLeavesIt", "INSERT INTO T (NOMBRE) VALUES ('c') INSERT INTO T (NOMBRE) SELECT NOMBRE FROM T WHERE 1 = 0 "
     "SELECT SCOPE_IDENTITY()", {"4"}, {}},
    {"OfATemporaryTable", "CREATE TABLE #i (ID int IDENTITY(10,1) PRIMARY KEY, A int) INSERT INTO #i (A) VALUES (1) "
     "SELECT SCOPE_IDENTITY()", {"10"}, {}},
    {"IntoAVariable", "DECLARE @id int INSERT INTO T (NOMBRE) VALUES ('x') SET @id = SCOPE_IDENTITY() "
     "SELECT NOMBRE FROM T WHERE ID = @id", {"x"}, {}},
    {"StepOtherThanOneRefused", "CREATE TABLE I (ID int IDENTITY(1, 2) PRIMARY KEY)", {}, {102}},
    {"SeedBelowOneRefused", "CREATE TABLE I (ID int IDENTITY(0, 1) PRIMARY KEY)", {}, {102}},
    {"IdentityOutsideTheKeyRefused", "CREATE TABLE I (ID int IDENTITY(1,1), K int PRIMARY KEY)", {}, {102}},
    {"TwoIdentities", "CREATE TABLE I (ID int IDENTITY PRIMARY KEY, J int IDENTITY)", {}, {2744}},
    {"IdentityAddedByAlterRefused", "ALTER TABLE U ADD N int IDENTITY(1,1)", {}, {102}},
    {"NewIdsDiffer", "SELECT CASE WHEN NEWID() <> NEWID() THEN 1 ELSE 0 END, LEN(NEWID())", {"1|36"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Identities, Batches, ::testing::ValuesIn(kIdentities),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Script, IdentityOfTheConnectionAndOfTheBatch) {
    ASSERT_EQ(run(QStringLiteral("INSERT INTO T (NOMBRE) VALUES ('cuatro')")).natives, QList<long>{});
    // another connection's insert changes neither
    auto other = open();
    EXPECT_EQ(run(QStringLiteral("SELECT @@IDENTITY"), other.get()).rows, (Lines{"NULL"}));
    ASSERT_EQ(run(QStringLiteral("INSERT INTO T (NOMBRE) VALUES ('cinco')"), other.get()).natives, QList<long>{});
    // the next batch is another scope: @@IDENTITY stays, SCOPE_IDENTITY() is NULL
    EXPECT_EQ(run(QStringLiteral("SELECT @@IDENTITY, SCOPE_IDENTITY()")).rows, (Lines{"4|NULL"}));
    EXPECT_EQ(run(QStringLiteral("SELECT @@IDENTITY"), other.get()).rows, (Lines{"5"}));
}

TEST_F(Script, NewIdIsAnUpperCaseUniqueIdentifier) {
    const QString id = QString::fromStdString(Scalar(*cn, QStringLiteral("SELECT NEWID()")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
}

}  // namespace
