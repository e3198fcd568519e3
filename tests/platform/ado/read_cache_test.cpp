// The read cache of a program's start-up: which statements it may keep, an
// identical read sent once, and every write making the next read go out.

#include "platform/ado/read_cache.h"
#include "platform/embedded/sqlite_test_support.h"

namespace {

using SuiteDb = sqlitetest::SuiteDatabase;

TEST(ReadCacheStatements, OnlyPlainReadsAreKept) {
    struct Case {
        const char* sql;
        bool cacheable;
    };
    const Case cases[] = {
        {"SELECT * FROM TA_USUARIOS with(nolock) WHERE NOMBRE = 'ana'", true},
        {"  select TOP 1 * from T where X in (SELECT Y FROM U)", true},
        {"SELECT LAST_UPDATE, UPDATE_BY FROM T", true},         // words glued to others
        {"SELECT * FROM T WHERE N = 'delete; insert'", true},  // inside a text literal
        {"SELECT [INTO] FROM T", true},                         // a bracketed name
        {"SELECT A FROM T SELECT B FROM U", true},              // reads batched together
        {"INSERT INTO T VALUES (1)", false},
        {"SELECT * INTO T2 FROM T", false},
        {"SELECT 1; DELETE FROM T", false},
        {"SELECT 1 UPDATE T SET A = 1", false},
        {"SELECT GETDATE()", false},
        {"SELECT NEWID()", false},
        {"BEGIN TRANSACTION", false},
        {"EXEC sp_who", false},
        {"", false},
        {"SELECT 'unclosed", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ReadCache::cacheable(QString::fromUtf8(c.sql)), c.cacheable) << c.sql;
}

class ReadCacheOn : public SuiteDb {
protected:
    void SetUp() override {
        SuiteDb::SetUp();
        cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Pan')"));
        cn->setStatementSink([this](const QString& s) { sent << s; });
    }
    sqlitetest::Lines read() { return sqlitetest::Rows(*cn, kRead); }
    int timesSent() const { return static_cast<int>(sent.count(kRead)); }

    const QString kRead = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
    QStringList sent;
};

TEST_F(ReadCacheOn, IdenticalReadIsSentOnceWithTheSameRows) {
    const plat::ReadCache cache;
    EXPECT_EQ(read(), sqlitetest::Lines{"1|Pan"});
    EXPECT_EQ(read(), sqlitetest::Lines{"1|Pan"});
    // Opened as a recordset, forward-only and read-only: the same read.
    plat::Recordset rs;
    rs.Open(kRead, cn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Value().text(), QStringLiteral("1"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(timesSent(), 1);
    // Another text is another read.
    sqlitetest::Rows(*cn, kRead + QStringLiteral(" "));
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(ReadCacheOn, WritesAndTransactionsDropWhatWasKept) {
    const plat::ReadCache cache;
    read();
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('2','Leche')"));
    EXPECT_EQ(read(), (sqlitetest::Lines{"1|Pan", "2|Leche"}));
    EXPECT_EQ(timesSent(), 2);
    cn->BeginTrans();
    read();
    cn->CommitTrans();
    read();
    EXPECT_EQ(timesSent(), 4);
    // A write on another connection to the same file counts as well.
    auto other = testsupport::OpenSuiteConnection(path);
    other->Execute(QStringLiteral("DELETE FROM TA_CCOSTO WHERE CODIGO = '2'"));
    EXPECT_EQ(read(), sqlitetest::Lines{"1|Pan"});
    EXPECT_EQ(timesSent(), 5);
}

TEST_F(ReadCacheOn, NothingIsKeptOutsideTheScope) {
    read();
    read();
    EXPECT_EQ(timesSent(), 2);
    {
        const plat::ReadCache cache;
        read();
        read();
    }
    read();
    EXPECT_EQ(timesSent(), 4);
}

TEST_F(ReadCacheOn, UpdatableRecordsetsAndFailedReadsAreNotKept) {
    const plat::ReadCache cache;
    for (int i = 0; i < 2; ++i) {
        plat::Recordset rs;
        rs.Open(kRead, cn, plat::adOpenDynamic, plat::adLockOptimistic);
        rs.Close();
    }
    // An updatable open is a read as well, so it keeps nothing but drops nothing.
    EXPECT_EQ(timesSent(), 2);
    const QString missing = QStringLiteral("SELECT * FROM NO_EXISTE");
    for (int i = 0; i < 2; ++i) EXPECT_THROW(cn->Execute(missing), plat::RuntimeError);
    EXPECT_EQ(sent.count(missing), 2);
}

}  // namespace

namespace {

TEST_F(ReadCacheOn, ReadsAnnouncedAheadTravelWithTheNextReadAndKeepTheirOwnRows) {
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('2','Leche')"));
    sent.clear();
    const plat::ReadCache cache;
    const QString uno = QStringLiteral("SELECT DESCRIPCION FROM TA_CCOSTO WHERE CODIGO = '1'");
    const QString vacia = QStringLiteral("SELECT * FROM TA_CCOSTO WHERE CODIGO = 'x'");
    cn->PrefetchReads({uno, vacia, kRead});
    EXPECT_EQ(read(), (sqlitetest::Lines{"1|Pan", "2|Leche"}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], kRead + QStringLiteral("\r\n") + uno + QStringLiteral("\r\n") + vacia);
    // Each announced read gets its own result, an empty one included.
    EXPECT_EQ(sqlitetest::Rows(*cn, uno), sqlitetest::Lines{"Pan"});
    EXPECT_EQ(sqlitetest::Rows(*cn, vacia), sqlitetest::Lines{});
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(ReadCacheOn, AnnouncedReadsAreDroppedByAWriteOrAFailingBatch) {
    const plat::ReadCache cache;
    const QString otra = QStringLiteral("SELECT COUNT(*) FROM TA_CCOSTO");
    cn->PrefetchReads({otra});
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('2','Leche')"));
    read();
    EXPECT_EQ(sent.last(), kRead);  // the write came between: sent alone
    EXPECT_EQ(sqlitetest::Scalar(*cn, otra), "2");

    // A batch the engine does not answer in full: the read goes out alone,
    // and only its own outcome counts.
    const QString mala = QStringLiteral("SELECT * FROM NO_EXISTE");
    const QString nueva = kRead + QStringLiteral(" ");
    cn->PrefetchReads({mala});
    EXPECT_EQ(sqlitetest::Rows(*cn, nueva), (sqlitetest::Lines{"1|Pan", "2|Leche"}));
    EXPECT_EQ(cn->errors().Count(), 0);
    EXPECT_EQ(sent.last(), nueva);
    EXPECT_EQ(sent[sent.size() - 2], nueva + QStringLiteral("\r\n") + mala);
}

TEST_F(SuiteDb, NamingTheDefaultDatabaseInUseSendsNothing) {
    QStringList sent;
    cn->setStatementSink([&](const QString& s) { sent << s; });
    cn->setDefaultDatabase(path);
    cn->setDefaultDatabase(QStringLiteral(" ") + path + QStringLiteral(" "));
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u'|').toStdString();
}

}  // namespace
