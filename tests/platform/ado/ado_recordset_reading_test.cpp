// How results are read: the packed row storage, forward-only recordsets
// that read their rows from the embedded engine as they move, and what must
// stay as it was when every row was read at once (statements run in
// between, errors of a batch, records affected, NextRecordset, moving back
// and editing on static recordsets).

#include "platform/ado/row_store.h"
#include "platform/embedded/sqlite_test_support.h"
#include "support/test_helpers.h"

#include <functional>

using sqlitetest::Lines;
using sqlitetest::Natives;
using sqlitetest::Rows;
using testsupport::raisedNumber;

namespace {

using plat::Variant;
using SuiteDb = sqlitetest::SuiteDatabase;

// ---------------------------------------------------------------- RowStore

TEST(RowStore, EveryKindOfValueReadsBackAsItWasStored) {
    const QDateTime local(QDate(2026, 12, 9), QTime(4, 22, 5, 120));
    const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QString longText(300, QChar(0x00f1));  // longer than a short text's tag can count
    const QVector<Variant> values = {Variant(),
                                     Variant::null(),
                                     Variant(QString()),
                                     Variant(QStringLiteral("Caja ñandú ")),
                                     Variant(QString::fromUtf8("a\0b", 3)),
                                     Variant(longText),
                                     Variant(0),
                                     Variant(-1),
                                     Variant(static_cast<long long>(INT64_MIN)),
                                     Variant(static_cast<long long>(INT64_MAX)),
                                     Variant(-2.5e-300),
                                     Variant::currencyScaled(-922337203685477LL * 10000),
                                     Variant::currencyScaled(123456),
                                     Variant(true),
                                     Variant(false),
                                     Variant(local),
                                     Variant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
                                     Variant(utc),
                                     Variant(QDateTime())};
    plat::RowStore store;
    store.push_back(values);
    store.push_back({});
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store.width(0), values.size());
    EXPECT_EQ(store.width(1), 0);
    for (int c = 0; c < values.size(); ++c) {
        SCOPED_TRACE(c);
        const Variant back = store.value(0, c);
        EXPECT_EQ(back.type(), values[c].type());
        EXPECT_EQ(back, values[c]);
    }
    EXPECT_EQ(store.value(0, 19).type(), Variant::Type::Empty);  // beyond the row
    EXPECT_EQ(store.value(1, 0).type(), Variant::Type::Empty);
    EXPECT_EQ(store.value(0, 17).toDate().timeSpec(), Qt::UTC);
    EXPECT_EQ(store.row(0), values);

    // Copied row by row into another store, and the copy of a whole store.
    plat::RowStore other;
    other.appendRow(store, 0);
    EXPECT_EQ(other.row(0), values);
    const plat::RowStore copy(store);
    EXPECT_EQ(copy.row(0), values);
    EXPECT_EQ(copy.size(), 2);
}

TEST(RowStore, TextsArePaddedToTheirCharactersNotTheirBytes) {
    plat::RowStore store;
    const QByteArray utf8 = QStringLiteral("ñu").toUtf8();  // 3 bytes, 2 characters
    store.beginRow();
    store.addText(utf8.constData(), utf8.size(), 4);
    store.addText("abcdef", 6, 4);  // already longer: stays
    store.addText("", 0, 0);
    store.addNull();
    store.endRow();
    EXPECT_EQ(store.value(0, 0).toString(), QStringLiteral("ñu  "));
    EXPECT_EQ(store.value(0, 1).toString(), QStringLiteral("abcdef"));
    EXPECT_EQ(store.value(0, 2).type(), Variant::Type::Text);
    EXPECT_TRUE(store.value(0, 3).isNull());
}

// Many rows fill many blocks; a row longer than a block has its own place;
// replaced rows read their new values; clear forgets everything.
TEST(RowStore, ManyRowsLongRowsAndReplacedRows) {
    plat::RowStore store;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        store.push_back({Variant(i), Variant(QStringLiteral("fila %1").arg(i)), Variant(i * 0.5)});
    const QString huge(100000, QLatin1Char('x'));
    store.push_back({Variant(huge), Variant(n)});
    store.replace(7, {Variant(QStringLiteral("otra")), Variant::null()});
    store.replace(n, {Variant(QStringLiteral("corta"))});
    store.push_back({Variant(huge)});
    ASSERT_EQ(store.size(), n + 2);
    for (int i : {0, 1, 6, 8, 4095, 4096, n - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.row(i), (QVector<Variant>{Variant(i), Variant(QStringLiteral("fila %1").arg(i)), Variant(i * 0.5)}));
    }
    EXPECT_EQ(store.row(7), (QVector<Variant>{Variant(QStringLiteral("otra")), Variant::null()}));
    EXPECT_EQ(store.row(n), (QVector<Variant>{Variant(QStringLiteral("corta"))}));
    EXPECT_EQ(store.value(n + 1, 0).toString().size(), huge.size());
    EXPECT_THROW(store.value(n + 2, 0), std::out_of_range);
    store.clear();
    EXPECT_TRUE(store.isEmpty());
    store.push_back({Variant(1)});
    EXPECT_EQ(store.value(0, 0), Variant(1));
}

// ------------------------------------------------ forward-only, read-only

class Reading : public SuiteDb {
protected:
    void SetUp() override {
        SuiteDb::SetUp();
        cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Pan'),('2','Leche'),('3','Carne')"));
    }
    // The rest of a recordset's rows as "CODIGO|DESCRIPCION".
    static Lines rest(plat::Recordset& rs) {
        Lines out;
        for (; !rs.Eof(); rs.MoveNext())
            out.push_back((rs.Fields(0).Value().toString() + QLatin1Char('|') + rs.Fields(1).Value().toString())
                              .toStdString());
        return out;
    }
    std::shared_ptr<plat::Connection> second() {
        auto other = testsupport::OpenSuiteConnection(path);
        other->setCommandTimeout(2);  // a lock held by the reader would show as a failure, not a long wait
        return other;
    }
};

struct Interleaved {
    const char* name;
    std::function<void(Reading&, plat::Connection& cn, const std::function<std::shared_ptr<plat::Connection>()>& second)> act;
};

void PrintTo(const Interleaved& c, std::ostream* os) { *os << c.name; }

class WhileReading : public Reading, public ::testing::WithParamInterface<Interleaved> {};

// Whatever runs while a forward-only recordset is being read, the recordset
// gives the rows its statement found when it was opened, and the other
// statement runs as it would with no recordset open.
TEST_P(WhileReading, TheRecordsetKeepsWhatItsStatementFound) {
    auto rs = cn->Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("Pan"));
    rs->MoveNext();
    GetParam().act(*this, *cn, [this] { return second(); });
    EXPECT_EQ(rest(*rs), (Lines{"2|Leche", "3|Carne"}));
    EXPECT_TRUE(rs->Eof());
    EXPECT_FALSE(rs->Bof());
}

const Interleaved kInterleaved[] = {
    {"DeleteOnTheSameConnection",
     [](Reading&, plat::Connection& cn, const auto&) {
         long affected = -1;
         cn.Execute(QStringLiteral("DELETE FROM TA_CCOSTO"), &affected);
         EXPECT_EQ(affected, 3);
     }},
    {"UpdateThroughAnotherConnectionToTheSameFile",
     [](Reading&, plat::Connection&, const auto& second) {
         auto other = second();
         long affected = -1;
         other->Execute(QStringLiteral("UPDATE TA_CCOSTO SET DESCRIPCION = 'X'"), &affected);
         EXPECT_EQ(affected, 3);
     }},
    {"AnotherRecordsetReadToTheEnd",
     [](Reading&, plat::Connection& cn, const auto&) {
         EXPECT_EQ(Rows(cn, QStringLiteral("SELECT CODIGO FROM TA_CCOSTO ORDER BY CODIGO DESC")),
                   (Lines{"3", "2", "1"}));
     }},
    {"TransactionRolledBack",
     [](Reading&, plat::Connection& cn, const auto&) {
         cn.BeginTrans();
         cn.Execute(QStringLiteral("DELETE FROM TA_CCOSTO WHERE CODIGO = '3'"));
         cn.RollbackTrans();
     }},
    {"ConnectionClosed", [](Reading&, plat::Connection& cn, const auto&) { cn.Close(); }},
    {"SchemaListed",
     [](Reading&, plat::Connection& cn, const auto&) {
         EXPECT_EQ(cn.OpenSchema(plat::adSchemaTables, {Variant(), Variant(), Variant(QStringLiteral("TA_CCOSTO"))})
                       ->RecordCount(),
                   1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, WhileReading, ::testing::ValuesIn(kInterleaved),
                         [](const ::testing::TestParamInfo<Interleaved>& c) { return std::string(c.param.name); });

// The rows of a transaction the reader saw stay readable after it is rolled back.
TEST_F(Reading, RowsOfARolledBackTransactionStayRead) {
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('4','Sal')"));
    auto rs = cn->Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO > '2' ORDER BY CODIGO"));
    cn->RollbackTrans();
    EXPECT_EQ(rest(*rs), (Lines{"3|Carne", "4|Sal"}));
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT COUNT(*) FROM TA_CCOSTO")), (Lines{"3"}));
}

// A batch whose later statement fails raises at Execute with every error
// of the batch, wherever the rows come in it; a recordset being read from
// an earlier call is not disturbed.
TEST_F(Reading, ALaterStatementOfABatchFails) {
    auto reading = cn->Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"));
    for (const char* batch : {"SELECT CODIGO FROM TA_CCOSTO ORDER BY CODIGO INSERT INTO TA_CCOSTO VALUES ('1','Dup')",
                              "INSERT INTO TA_CCOSTO VALUES ('1','Dup') SELECT CODIGO FROM TA_CCOSTO ORDER BY CODIGO",
                              "SELECT CODIGO FROM TA_CCOSTO INSERT INTO TA_CCOSTO VALUES ('1','Dup') SELECT 1"}) {
        SCOPED_TRACE(batch);
        cn->errors().Clear();
        EXPECT_EQ(raisedNumber([&] { cn->Execute(QString::fromUtf8(batch)); }), plat::err::IntegrityViolation);
        EXPECT_EQ(Natives(*cn), (QList<long>{2627, 3621}));
    }
    EXPECT_EQ(rest(*reading), (Lines{"1|Pan", "2|Leche", "3|Carne"}));
}

TEST_F(Reading, RecordsAffectedCountsTheStatementsBeforeTheRows) {
    long affected = -1;
    auto rs = cn->Execute(QStringLiteral("UPDATE TA_CCOSTO SET DESCRIPCION = 'Pan blanco' WHERE CODIGO = '1' "
                                         "INSERT INTO TA_CCOSTO VALUES ('4','Sal'),('5','Aceite') "
                                         "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO IN ('1','5') ORDER BY CODIGO"),
                          &affected);
    EXPECT_EQ(affected, 3);
    EXPECT_EQ(rest(*rs), (Lines{"1|Pan blanco", "5|Aceite"}));
    EXPECT_EQ(rs->RecordCount(), -1);
}

TEST_F(Reading, NextRecordsetGoesThroughEveryResult) {
    auto rs = cn->Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO; "
                                         "SELECT DESCRIPCION, CODIGO FROM TA_CCOSTO WHERE CODIGO = '9'; "
                                         "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO >= '2' ORDER BY CODIGO"));
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("1"));  // the rest of the first result is skipped
    ASSERT_TRUE(rs->NextRecordset());
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("DESCRIPCION"));
    ASSERT_TRUE(rs->NextRecordset());
    EXPECT_EQ(rest(*rs), (Lines{"2|Leche", "3|Carne"}));
    EXPECT_FALSE(rs->NextRecordset());
    EXPECT_EQ(rs->State(), plat::adStateClosed);
    // A last result left before its end is let go as well.
    auto left = cn->Execute(QStringLiteral("SELECT CODIGO FROM TA_CCOSTO"));
    EXPECT_FALSE(left->NextRecordset());
    cn->Execute(QStringLiteral("DELETE FROM TA_CCOSTO"));
}

// A row the engine fails on raises when the reader reaches it, with the
// error list filled; the rows before it were read. So too when another
// statement ran in between (which read the rest ahead).
TEST_F(Reading, AFailureOnALaterRowRaisesWhenTheReaderGetsThere) {
    cn->Execute(QStringLiteral("UPDATE TA_CCOSTO SET DESCRIPCION = '5' WHERE CODIGO = '1'"));
    for (bool interleaved : {false, true}) {
        SCOPED_TRACE(interleaved);
        cn->errors().Clear();
        plat::Recordset rs;
        rs.Open(QStringLiteral("SELECT CODIGO FROM TA_CCOSTO WHERE CAST(DESCRIPCION AS int) > 0"), cn);
        EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("1"));
        if (interleaved) {
            EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT COUNT(*) FROM TA_CCOSTO")), (Lines{"3"}));
        }
        EXPECT_EQ(raisedNumber([&] { rs.MoveNext(); }), plat::err::TypeConversion);
        EXPECT_EQ(Natives(*cn), (QList<long>{245}));
        EXPECT_TRUE(rs.Eof());
        rs.Close();
    }
}

TEST_F(Reading, MovingFirstRunsTheStatementAgainAndMovingLastReadsToTheEnd) {
    plat::Recordset rs;
    rs.Open(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"), cn);
    rs.MoveFirst();  // still on the first row: nothing to do
    rs.MoveNext();
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(raisedNumber([&] { rs.MovePrevious(); }), plat::err::AdoNotSupported);
    rs.MoveFirst();
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("1"));
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("Carne"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.MoveLast();  // from the end: back to the last row
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("Carne"));
    rs.MoveFirst();
    rs.MoveNext();
    const auto rows = rs.GetRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("Carne"));
    EXPECT_TRUE(rs.Eof());
    // A forward-only recordset cannot be written to.
    rs.MoveFirst();
    EXPECT_EQ(raisedNumber([&] { rs.Fields(1).setValue(QStringLiteral("X")); }), plat::err::AdoNotSupported);
}

// ------------------------------------------------ static recordsets

// A static recordset keeps everything it read: moving back from the end
// reads every row again, edited rows included.
TEST_F(Reading, StaticRecordsetMovesBackOverEditedRows) {
    QString values;
    for (int i = 0; i < 1000; ++i)
        values += QStringLiteral("%1('F%2','Fila %3')").arg(values.isEmpty() ? "" : ",").arg(i, 4, 10, QLatin1Char('0')).arg(i);
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ") + values);
    plat::Recordset rs;
    rs.Open(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"), cn, plat::adOpenKeyset,
            plat::adLockOptimistic);
    ASSERT_EQ(rs.RecordCount(), 1003);
    rs.MoveNext();
    rs.Fields(1).setValue(QStringLiteral("Leche descremada, en botella de un litro"));
    rs.MoveLast();  // saves the edit
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("Fila 999"));
    Lines backwards;
    for (; !rs.Bof(); rs.MovePrevious()) backwards.push_back(rs.Fields(1).Value().toString().toStdString());
    ASSERT_EQ(backwards.size(), 1003u);
    EXPECT_EQ(backwards[1], "Fila 998");
    EXPECT_EQ(backwards[1000], "Carne");
    EXPECT_EQ(backwards[1001], "Leche descremada, en botella de un litro");
    EXPECT_EQ(backwards[1002], "Pan");
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT DESCRIPCION FROM TA_CCOSTO WHERE CODIGO = '2'")),
              (Lines{"Leche descremada, en botella de un litro"}));
}

}  // namespace

// ------------------------------------------------ rows handed over as cells

// Keeps each row handed over as "a|b|c", each cell through its Variant.
struct Collect final : plat::CellSink {
    void row(const plat::CellView* cells, int count) override {
        QStringList fields;
        for (int i = 0; i < count; ++i) fields << sqlitetest::cellText(cells[i].toVariant());
        lines.push_back(fields.join(QLatin1Char('|')).toStdString());
        if (during) during();
    }
    Lines lines;
    std::function<void()> during;
};

class ReadingCells : public Reading {
protected:
    void SetUp() override {
        Reading::SetUp();
        cn->Execute(QStringLiteral(
            "CREATE TABLE V (K int NOT NULL PRIMARY KEY, T varchar(20) NULL, F char(5) NULL, D decimal(12,2) NULL, "
            "M money NULL, B bit NULL, W datetime NULL, R float NULL, X bigint NULL)"));
        cn->Execute(QStringLiteral(
            "INSERT INTO V VALUES (1, 'Caja ñandú', 'ab', 12345.67, 10.5, 1, '2026-12-09 04:22:05', 0.1, 9007199254740993) "
            "INSERT INTO V VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
            "INSERT INTO V VALUES (3, '', 'ñ', -0.5, -3, 0, '2026-01-02', 1e20, -7)"));
    }
    // Every row from the current one by Fields and MoveNext.
    static Lines byFields(plat::Recordset& rs) {
        Lines out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.FieldCount(); ++i) fields << sqlitetest::cellText(rs.Fields(i).Value());
            out.push_back(fields.join(QLatin1Char('|')).toStdString());
        }
        return out;
    }
};

struct CellsCase {
    const char* name;
    int cursorType;
    int lockType;
    const char* sql;
};

void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.name; }

const CellsCase kCellsCases[] = {
    {"ForwardOnly", plat::adOpenForwardOnly, plat::adLockReadOnly, "SELECT * FROM V ORDER BY K"},
    {"ForwardOnlyWithAnExpression", plat::adOpenForwardOnly, plat::adLockReadOnly,
     "SELECT K, T + '!' AS E, D * 2 AS G, W FROM V ORDER BY K"},
    {"Static", plat::adOpenStatic, plat::adLockReadOnly, "SELECT * FROM V ORDER BY K"},
    {"KeysetOptimistic", plat::adOpenKeyset, plat::adLockOptimistic, "SELECT * FROM V ORDER BY K"},
    {"AfterAnEarlierResult", plat::adOpenForwardOnly, plat::adLockReadOnly,
     "SELECT K FROM V WHERE K = 2; SELECT * FROM V ORDER BY K"},
};

class CellsOf : public ReadingCells, public ::testing::WithParamInterface<CellsCase> {
protected:
    void open(plat::Recordset& rs) {
        rs.Open(QString::fromUtf8(GetParam().sql), cn, GetParam().cursorType, GetParam().lockType);
        if (QByteArray(GetParam().sql).contains(';')) {
            Collect first;
            rs.ReadRows(first);  // the whole first result
            EXPECT_EQ(first.lines, (Lines{"2"}));
            ASSERT_TRUE(rs.NextRecordset());
        }
    }
};

// Rows handed over as cells are the rows Fields and MoveNext read, from the
// current row on, and the recordset ends where the loop ends.
TEST_P(CellsOf, ReadRowsGivesWhatFieldsGive) {
    plat::Recordset looped, handed;
    open(looped);
    open(handed);
    looped.MoveNext();
    handed.MoveNext();
    const Lines expected = byFields(looped);
    ASSERT_EQ(expected.size(), 2u);
    Collect got;
    handed.ReadRows(got);
    EXPECT_EQ(got.lines, expected);
    EXPECT_TRUE(handed.Eof());
    EXPECT_EQ(handed.AbsolutePosition(), looped.AbsolutePosition());
    Collect none;
    handed.ReadRows(none);  // at the end: nothing more
    EXPECT_TRUE(none.lines.empty());
    EXPECT_FALSE(handed.NextRecordset());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CellsOf, ::testing::ValuesIn(kCellsCases),
                         [](const ::testing::TestParamInfo<CellsCase>& c) { return std::string(c.param.name); });

// A row the engine fails on raises from ReadRows with the error list filled,
// the rows before it handed over; so too when another statement ran in
// between (which read the rest ahead).
TEST_F(ReadingCells, AFailureOnALaterRowRaisesFromReadRows) {
    cn->Execute(QStringLiteral("UPDATE TA_CCOSTO SET DESCRIPCION = '5' WHERE CODIGO = '1'"));
    for (bool interleaved : {false, true}) {
        SCOPED_TRACE(interleaved);
        cn->errors().Clear();
        plat::Recordset rs;
        rs.Open(QStringLiteral("SELECT CODIGO FROM TA_CCOSTO WHERE CAST(DESCRIPCION AS int) > 0"), cn);
        if (interleaved) {
            EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT COUNT(*) FROM TA_CCOSTO")), (Lines{"3"}));
        }
        Collect got;
        EXPECT_EQ(raisedNumber([&] { rs.ReadRows(got); }), plat::err::TypeConversion);
        EXPECT_EQ(got.lines, (Lines{"1"}));
        EXPECT_EQ(Natives(*cn), (QList<long>{245}));
        EXPECT_TRUE(rs.Eof());
        rs.Close();
    }
}

// A sink that runs a statement on the same connection while rows are being
// handed over still gets every row.
TEST_F(ReadingCells, ASinkThatRunsAStatementGetsEveryRow) {
    auto rs = cn->Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"));
    Collect got;
    Lines counted;
    got.during = [&] {
        if (counted.empty()) counted = Rows(*cn, QStringLiteral("SELECT COUNT(*) FROM V"));
    };
    rs->ReadRows(got);
    EXPECT_EQ(got.lines, (Lines{"1|Pan", "2|Leche", "3|Carne"}));
    EXPECT_EQ(counted, (Lines{"3"}));
    EXPECT_TRUE(rs->Eof());
}
