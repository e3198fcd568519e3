// SQL Server's text, number and date functions on the embedded database,
// and the date texts a connection reads in its date order: results, NULL
// arguments and the server's error numbers and messages.

#include "platform/embedded/sqlite_test_support.h"

using sqlitetest::Lines;
using sqlitetest::Rows;
using sqlitetest::Scalar;

namespace {

class FunctionDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        cn = open(QString());
        cn->Execute(QStringLiteral(
            "CREATE TABLE T (ID int NOT NULL PRIMARY KEY, N varchar(20) NULL, F datetime NULL)\n"
            "CREATE TABLE U (ID int NOT NULL PRIMARY KEY, X varchar(5) NULL)\n"
            "INSERT INTO T VALUES (1, 'abcdef', '13/12/2026 10:20:30'), (2, NULL, NULL)\n"
            "INSERT INTO U VALUES (1, 'u1')\n"));
    }

    // A connection to the test's database; `extra` adds connection-string keys.
    std::shared_ptr<plat::Connection> open(const QString& extra) {
        auto c = std::make_shared<plat::Connection>();
        c->Open(QStringLiteral("Provider=SQLite;Data Source=%1;Mode=Create;%2")
                    .arg(dir.filePath(QStringLiteral("f.db")), extra));
        return c;
    }

    QTemporaryDir dir;
    std::shared_ptr<plat::Connection> cn;
};

// A statement's first value, or the error it raises.
struct Case {
    const char* name;
    const char* sql;
    const char* expected;      // the value; nullptr when the statement fails
    long native = 0;           // the failure's native number
    const char* message = "";  // and its description
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void Check(plat::Connection& cn, const QString& sql, const char* expected, long native = 0, const char* message = "") {
    SCOPED_TRACE(sql.toStdString());
    try {
        const std::string value = Scalar(cn, sql);
        if (expected) EXPECT_EQ(value, expected);
        else ADD_FAILURE() << "no error; value " << value;
    } catch (const plat::RuntimeError& e) {
        if (expected) {
            ADD_FAILURE() << e.Description().toStdString();
            return;
        }
        ASSERT_GE(cn.errors().Count(), 1);
        EXPECT_EQ(cn.errors().Item(0).NativeError, native);
        EXPECT_EQ(e.Description().toStdString(), message);
    }
}

void Check(plat::Connection& cn, const Case& c) {
    Check(cn, QString::fromUtf8(c.sql), c.expected, c.native, c.message);
}

class ServerFunctions : public FunctionDatabase, public ::testing::WithParamInterface<Case> {};

TEST_P(ServerFunctions, GiveTheServersResultOrError) { Check(*cn, GetParam()); }

const Case kFunctions[] = {
    // LEFT and RIGHT, beside LEFT JOIN
    {"Left", "SELECT LEFT(N, 2) FROM T WHERE ID = 1", "ab"},
    {"Right", "SELECT RIGHT(N, 2) FROM T WHERE ID = 1", "ef"},
    {"LeftLongerThanText", "SELECT LEFT('abc', 10)", "abc"},
    {"LeftZero", "SELECT '[' + LEFT('abc', 0) + ']'", "[]"},
    {"LeftOfNumber", "SELECT LEFT(12345, 2)", "12"},
    {"LeftOfNull", "SELECT LEFT(N, 2) FROM T WHERE ID = 2", "NULL"},
    {"LeftNullLength", "SELECT LEFT('abc', NULL)", "NULL"},
    {"LeftNegative", "SELECT LEFT('abc', -1)", nullptr, 536, "Invalid length parameter passed to the left function."},
    {"LeftWithoutLength", "SELECT LEFT('abc')", nullptr, 195, "The left function requires a different number of arguments."},
    {"RightNegative", "SELECT RIGHT('abc', -1)", nullptr, 536, "Invalid length parameter passed to the right function."},
    {"LeftWithLeftJoins",
     "SELECT LEFT(T.N, 1) + ISNULL(U.X, '-') FROM T LEFT JOIN U ON U.ID = T.ID LEFT OUTER JOIN U V ON V.ID = T.ID "
     "ORDER BY T.ID",
     "au1"},
    {"LeftJoinKeepsUnmatchedRows", "SELECT COUNT(*) FROM T LEFT JOIN U ON U.ID = T.ID WHERE U.ID IS NULL", "1"},
    // ISNUMERIC
    {"IsNumericInteger", "SELECT ISNUMERIC('12')", "1"},
    {"IsNumericFloatWithBlanks", "SELECT ISNUMERIC(' 1.5e3 ')", "1"},
    {"IsNumericMoney", "SELECT ISNUMERIC('$1,000.50')", "1"},
    {"IsNumericSignAlone", "SELECT ISNUMERIC('-')", "1"},
    {"IsNumericLetters", "SELECT ISNUMERIC('12a')", "0"},
    {"IsNumericEmpty", "SELECT ISNUMERIC('')", "0"},
    {"IsNumericNull", "SELECT ISNUMERIC(NULL)", "0"},
    {"IsNumericNumber", "SELECT ISNUMERIC(2.5)", "1"},
    // TRY_CONVERT and TRY_CAST
    {"TryConvertGood", "SELECT TRY_CONVERT(int, ' 42 ')", "42"},
    {"TryConvertBad", "SELECT TRY_CONVERT(int, 'abc')", "NULL"},
    {"TryConvertOutOfRange", "SELECT TRY_CONVERT(tinyint, 300)", "NULL"},
    {"TryConvertNull", "SELECT TRY_CONVERT(int, NULL)", "NULL"},
    {"TryCastDate", "SELECT TRY_CAST('13/12/2026' AS datetime)", "2026-12-13 00:00:00"},
    {"TryConvertDateStyleMonthFirst", "SELECT TRY_CONVERT(datetime, '12/13/2026', 101)", "2026-12-13 00:00:00"},
    {"TryCastBadDate", "SELECT TRY_CAST('31/02/2026' AS datetime)", "NULL"},
    {"ConvertStillFails", "SELECT CONVERT(int, 'abc')", nullptr, 245,
     "Conversion failed when converting the varchar value 'abc' to data type int."},
    // REPLICATE and SPACE
    {"Replicate", "SELECT REPLICATE('ab', 3)", "ababab"},
    {"ReplicateNegative", "SELECT REPLICATE('ab', -1)", "NULL"},
    {"ReplicateNull", "SELECT REPLICATE(NULL, 2)", "NULL"},
    {"ReplicateStopsAt8000", "SELECT LEN(REPLICATE('ab', 5000))", "8000"},
    {"Space", "SELECT '[' + SPACE(3) + ']'", "[   ]"},
    {"SpaceNegative", "SELECT SPACE(-1)", "NULL"},
    {"SpaceStopsAt8000", "SELECT DATALENGTH(SPACE(9000))", "8000"},
    // STR
    {"StrDefaultLength", "SELECT STR(123.45)", "       123"},
    {"StrDecimals", "SELECT STR(123.45, 6, 1)", " 123.5"},
    {"StrRoundsAwayFromZero", "SELECT STR(-2.5)", "        -3"},
    {"StrFewerDecimalsWhenShort", "SELECT STR(123.456, 5, 2)", "123.5"},
    {"StrNoDecimalsWhenShort", "SELECT STR(123.456, 4, 2)", " 123"},
    {"StrOverflow", "SELECT STR(12345, 3)", "***"},
    {"StrOverflowDefaultLength", "SELECT STR(12345678901)", "**********"},
    {"StrOfText", "SELECT STR('7.25', 5, 1)", "  7.3"},
    {"StrNull", "SELECT STR(NULL)", "NULL"},
    {"StrNotANumber", "SELECT STR('abc')", nullptr, 8114, "Error converting data type varchar to float."},
    // DATALENGTH
    {"DataLengthCountsTrailingBlanks", "SELECT DATALENGTH('abc ')", "4"},
    {"DataLengthUnicodeLiteral", "SELECT DATALENGTH(N'abc')", "6"},
    {"DataLengthColumn", "SELECT DATALENGTH(N) FROM T WHERE ID = 1", "6"},
    {"DataLengthInt", "SELECT DATALENGTH(12)", "4"},
    {"DataLengthFloat", "SELECT DATALENGTH(1.5)", "8"},
    {"DataLengthNull", "SELECT DATALENGTH(NULL)", "NULL"},
    // PATINDEX
    {"PatIndexRange", "SELECT PATINDEX('%[0-9]%', 'ab12')", "3"},
    {"PatIndexIgnoresCase", "SELECT PATINDEX('%cd%', 'ABCDcd')", "3"},
    {"PatIndexAnchoredAtStart", "SELECT PATINDEX('ab%', 'abc')", "1"},
    {"PatIndexAnchoredNoMatch", "SELECT PATINDEX('b%', 'abc')", "0"},
    {"PatIndexAbsent", "SELECT PATINDEX('%z%', 'abc')", "0"},
    {"PatIndexNull", "SELECT PATINDEX(NULL, 'abc')", "NULL"},
    // YEAR, MONTH, DAY
    {"YearOfColumn", "SELECT YEAR(F) FROM T WHERE ID = 1", "2026"},
    {"MonthOfText", "SELECT MONTH('13/12/2026')", "12"},
    {"DayOfCompactText", "SELECT DAY('20261213')", "13"},
    {"YearOfZero", "SELECT YEAR(0)", "1900"},
    // (a date column given '2026' keeps the number the engine makes of it: 2026 days)
    {"YearAloneAsText", "SELECT CONVERT(datetime, '2026')", "2026-01-01 00:00:00"},
    {"ShortCompactAsText", "SELECT CONVERT(datetime, '261213')", "2026-12-13 00:00:00"},
    {"YearOfNull", "SELECT YEAR(F) FROM T WHERE ID = 2", "NULL"},
    {"YearOfNoDate", "SELECT YEAR('x')", nullptr, 241,
     "Conversion failed when converting date and/or time from character string."},
    // DATEADD
    {"DateAddDay", "SELECT DATEADD(day, 1, '13/12/2026')", "2026-12-14 00:00:00"},
    {"DateAddAbbreviation", "SELECT DATEADD(dd, -13, F) FROM T WHERE ID = 1", "2026-11-30 10:20:30"},
    {"DateAddMonthKeepsToMonthEnd", "SELECT DATEADD(month, 1, '31/01/2026')", "2026-02-28 00:00:00"},
    {"DateAddYearFromLeapDay", "SELECT DATEADD(yyyy, 1, '29/02/2024')", "2025-02-28 00:00:00"},
    {"DateAddQuarter", "SELECT DATEADD(q, 1, '30/11/2026')", "2027-02-28 00:00:00"},
    {"DateAddWeek", "SELECT DATEADD(wk, 2, '13/12/2026')", "2026-12-27 00:00:00"},
    {"DateAddHourCrossesDays", "SELECT DATEADD(hh, 25, '13/12/2026 23:00')", "2026-12-15 00:00:00"},
    {"DateAddMinute", "SELECT DATEADD(mi, 90, '13/12/2026')", "2026-12-13 01:30:00"},
    {"DateAddSecond", "SELECT DATEADD(s, -1, '13/12/2026')", "2026-12-12 23:59:59"},
    {"DateAddMillisecond", "SELECT DATEADD(ms, 500, '2026-12-13 00:00:00')", "2026-12-13 00:00:00.500"},
    {"DateAddFractionIsCut", "SELECT DATEADD(day, 1.9, '13/12/2026')", "2026-12-14 00:00:00"},
    {"DateAddNullNumber", "SELECT DATEADD(day, NULL, '13/12/2026')", "NULL"},
    {"DateAddNullDate", "SELECT DATEADD(day, 1, F) FROM T WHERE ID = 2", "NULL"},
    {"DateAddResultIsADate", "SELECT COUNT(*) FROM T WHERE F < DATEADD(day, 1, '13/12/2026')", "1"},
    {"DateAddOverflow", "SELECT DATEADD(year, 1, '31/12/9999')", nullptr, 517,
     "Adding a value to a 'datetime' column caused an overflow."},
    {"DateAddBeforeTheRange", "SELECT DATEADD(day, -1, '01/01/1753')", nullptr, 517,
     "Adding a value to a 'datetime' column caused an overflow."},
    {"DateAddNumberBeyondInt", "SELECT DATEADD(ms, 3000000000, '13/12/2026')", nullptr, 8115,
     "Arithmetic overflow error converting expression to data type int."},
    {"DateAddUnknownPart", "SELECT DATEADD(fortnight, 1, '13/12/2026')", nullptr, 155,
     "'fortnight' is not a recognized dateadd option."},
    // DATEDIFF counts the boundaries crossed
    {"DateDiffDayAcrossMidnight", "SELECT DATEDIFF(day, '31/12/2026 23:59', '01/01/2027 00:01')", "1"},
    {"DateDiffYearAcrossNewYear", "SELECT DATEDIFF(yy, '31/12/2026', '01/01/2027')", "1"},
    {"DateDiffMonthWithin", "SELECT DATEDIFF(month, '01/01/2026', '31/01/2026')", "0"},
    {"DateDiffQuarter", "SELECT DATEDIFF(qq, '31/03/2026', '01/04/2026')", "1"},
    {"DateDiffWeekSaturdayToSunday", "SELECT DATEDIFF(wk, '12/12/2026', '13/12/2026')", "1"},
    {"DateDiffWeekSundayToSaturday", "SELECT DATEDIFF(week, '13/12/2026', '19/12/2026')", "0"},
    {"DateDiffHour", "SELECT DATEDIFF(hour, '13/12/2026 10:59', '13/12/2026 11:00')", "1"},
    {"DateDiffSecond", "SELECT DATEDIFF(ss, '13/12/2026', '14/12/2026')", "86400"},
    {"DateDiffBackwards", "SELECT DATEDIFF(d, F, '01/12/2026') FROM T WHERE ID = 1", "-12"},
    {"DateDiffNull", "SELECT DATEDIFF(day, F, '01/12/2026') FROM T WHERE ID = 2", "NULL"},
    {"DateDiffOverflow", "SELECT DATEDIFF(ms, '01/01/1900', '01/01/2026')", nullptr, 535,
     "The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is "
     "too large. Try to use datediff with a less precise datepart."},
    // DATEPART (weeks start on Monday with the default date order)
    {"DatePartQuarter", "SELECT DATEPART(qq, '13/12/2026')", "4"},
    {"DatePartDayOfYear", "SELECT DATEPART(dy, '13/12/2026')", "347"},
    {"DatePartWeekdaySunday", "SELECT DATEPART(dw, '13/12/2026')", "7"},
    {"DatePartWeek", "SELECT DATEPART(wk, '13/12/2026')", "50"},
    {"DatePartMinute", "SELECT DATEPART(n, F) FROM T WHERE ID = 1", "20"},
    {"DatePartSecond", "SELECT DATEPART(second, F) FROM T WHERE ID = 1", "30"},
    {"DatePartUnknown", "SELECT DATEPART(fortnight, F) FROM T", nullptr, 155,
     "'fortnight' is not a recognized datepart option."},
    // DATENAME: names in the login's language (Spanish with the default date order)
    {"DateNameMonth", "SELECT DATENAME(month, '13/12/2026')", "Diciembre"},
    {"DateNameWeekday", "SELECT DATENAME(dw, F) FROM T WHERE ID = 1", "Domingo"},
    {"DateNameWeekdayAccent", "SELECT DATENAME(weekday, '16/12/2026')", "Mi\u00e9rcoles"},
    {"DateNameOtherPartsAsNumbers", "SELECT DATENAME(yy, F) + '|' + DATENAME(d, '05/12/2026') FROM T WHERE ID = 1",
     "2026|5"},
    {"DateNameIsAText", "SELECT DATENAME(year, '13/12/2026') + '1'", "20261"},
    {"DateNameNull", "SELECT DATENAME(month, F) FROM T WHERE ID = 2", "NULL"},
    {"DateNameUnknownPart", "SELECT DATENAME(fortnight, F) FROM T", nullptr, 155,
     "'fortnight' is not a recognized datename option."},
    // EOMONTH gives a date
    {"EndOfMonthLeapYear", "SELECT EOMONTH('13/02/2028')", "2028-02-29"},
    {"EndOfMonthMonthsOn", "SELECT EOMONTH('31/01/2026', 1)", "2026-02-28"},
    {"EndOfMonthMonthsBack", "SELECT EOMONTH(F, -12) FROM T WHERE ID = 1", "2025-12-31"},
    {"EndOfMonthNull", "SELECT EOMONTH(F) FROM T WHERE ID = 2", "NULL"},
    {"EndOfMonthOverflow", "SELECT EOMONTH('13/12/9999', 1)", nullptr, 517,
     "Adding a value to a 'date' column caused an overflow."},
    {"EndOfMonthNoDate", "SELECT EOMONTH('x')", nullptr, 241,
     "Conversion failed when converting date and/or time from character string."},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerFunctions, ::testing::ValuesIn(kFunctions),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- date texts

constexpr const char* kNoDate = "Conversion failed when converting date and/or time from character string.";
constexpr const char* kOutOfRange =
    "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.";

QString asDate(const char* text) {
    return QStringLiteral("SELECT CONVERT(datetime, '%1')").arg(QString::fromUtf8(text));
}

// A date text, the value it gives, or the failure.
using DateCase = Case;

class DateTexts : public FunctionDatabase, public ::testing::WithParamInterface<DateCase> {};

// CONVERT and a date column read a text alike.
TEST_P(DateTexts, AreReadAsTheServerReadsThemByDefault) {
    const DateCase& c = GetParam();
    Check(*cn, asDate(c.sql), c.expected, c.native, c.message);
    if (!c.expected) return;
    cn->Execute(QStringLiteral("UPDATE T SET F = '%1' WHERE ID = 2").arg(QString::fromUtf8(c.sql)));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT F FROM T WHERE ID = 2")), c.expected);
}

const DateCase kDateTexts[] = {
    {"DayMonthYear", "13/12/2026", "2026-12-13 00:00:00"},
    {"DayMonthShortYear", "13.12.26 8:05", "2026-12-13 08:05:00"},
    {"CompactWithTime", "20261213 10:20:30", "2026-12-13 10:20:30"},
    {"Iso", "2026-12-13T10:20:30", "2026-12-13 10:20:30"},
    {"DayMonthNameYear", "13 Dec 2026 00:15:07", "2026-12-13 00:15:07"},
    {"MonthNameFirstAm", "Dec 13 2026 12:15AM", "2026-12-13 00:15:00"},
    {"MonthNameFirstPm", "Dec 13 2026  3:04PM", "2026-12-13 15:04:00"},
    {"FullMonthNameWithComma", "December 13, 2026", "2026-12-13 00:00:00"},
    {"SpanishAbbreviation", "13 dic 2026", "2026-12-13 00:00:00"},
    {"SpanishFullName", "13 diciembre 2026 3:04 PM", "2026-12-13 15:04:00"},
    {"SpanishWithDashes", "02-ene-2026", "2026-01-02 00:00:00"},
    {"YearMonthNameDay", "2026 agosto 13", "2026-08-13 00:00:00"},
    {"MonthNameShortYear", "Dec 13 26", "2026-12-13 00:00:00"},
    {"MonthNameAndYearOnly", "Dec 2026", "2026-12-01 00:00:00"},
    {"HourWithAmPmOnly", "Dec 13 2026 3PM", "2026-12-13 15:00:00"},
    {"TimeAlone", "10:30", "1900-01-01 10:30:00"},
    {"MonthFirstOutOfRange", "12/13/2026", nullptr, 242, kOutOfRange},
    {"NoThirtiethOfFebruary", "30/02/2026", nullptr, 242, kOutOfRange},
    {"NoLeapDay", "29.02.2027 10:00", nullptr, 242, kOutOfRange},
    {"CompactMonthThirteen", "20261301", nullptr, 242, kOutOfRange},
    {"IsoDayZero", "2026-12-00", nullptr, 242, kOutOfRange},
    {"MonthNameDayNotInMonth", "Feb 30 2026", nullptr, 242, kOutOfRange},
    {"LeapDay", "29/02/2028", "2028-02-29 00:00:00"},
    {"NoSuchDay", "Dec 32 2026", nullptr, 241, kNoDate},
    {"NoSuchMonthName", "13 Foo 2026", nullptr, 241, kNoDate},
    {"TwoMonthNames", "Dec Jan 2026", nullptr, 241, kNoDate},
    {"PmBeyondTwelve", "13 Dec 2026 13:00PM", nullptr, 241, kNoDate},
    {"MonthNameWithoutYear", "Dec 13", nullptr, 241, kNoDate},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, DateTexts, ::testing::ValuesIn(kDateTexts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FunctionDatabase, DateFormatKeyReadsMonthFirst) {
    auto mdy = open(QStringLiteral("Date Format=mdy"));
    const Case texts[] = {
        {"MonthFirst", "12/13/2026 3:04 PM", "2026-12-13 15:04:00"},
        {"CompactAsEverywhere", "20261213", "2026-12-13 00:00:00"},
        {"IsoAsEverywhere", "2026-12-13T10:20:30", "2026-12-13 10:20:30"},
        {"MonthName", "13 Dec 2026", "2026-12-13 00:00:00"},
        {"DayFirstOutOfRange", "13/12/2026", nullptr, 242, kOutOfRange},
    };
    for (const Case& c : texts) Check(*mdy, asDate(c.sql), c.expected, c.native, c.message);
    // a style names its own order
    Check(*mdy, QStringLiteral("SELECT CONVERT(datetime, '13/12/2026', 103)"), "2026-12-13 00:00:00");
    // us_english weeks start on Sunday
    Check(*mdy, QStringLiteral("SELECT DATEPART(dw, '12/13/2026')"), "1");
    Check(*mdy, QStringLiteral("SELECT DATEPART(wk, '12/13/2026')"), "51");
    // and name months and weekdays in English
    Check(*mdy, QStringLiteral("SELECT DATENAME(month, '12/13/2026') + ' ' + DATENAME(dw, '12/13/2026')"),
          "December Sunday");
    mdy->Execute(QStringLiteral("INSERT INTO T (ID, F) VALUES (3, '01/02/2026')"));
    EXPECT_EQ(Scalar(*mdy, QStringLiteral("SELECT F FROM T WHERE ID = 3")), "2026-01-02 00:00:00");
    // The key is the connection's own: another connection keeps day first.
    EXPECT_EQ(Scalar(*cn, asDate("01/02/2026")), "2026-02-01 00:00:00");
}

// Only datetime and smalldatetime call an impossible date out of range; a
// date function or another date type cannot convert it at all.
TEST_F(FunctionDatabase, ImpossibleDatesFailAsTheirTargetTypeSays) {
    const Case cases[] = {
        {"Smalldatetime", "SELECT CONVERT(smalldatetime, '31/04/2026')", nullptr, 242,
         "The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value."},
        {"Date", "SELECT CAST('31/04/2026' AS date)", nullptr, 241, kNoDate},
        {"Datetime2", "SELECT CONVERT(datetime2, '31/04/2026')", nullptr, 241, kNoDate},
        {"DatePart", "SELECT DATEPART(day, '31/04/2026')", nullptr, 241, kNoDate},
        {"TryConvert", "SELECT ISNULL(TRY_CONVERT(datetime, '31/04/2026'), 'none')", "none"},
        {"NotADate", "SELECT CONVERT(datetime, '31/04/20x6')", nullptr, 241, kNoDate},
    };
    for (const Case& c : cases) Check(*cn, c);
    // a date column is a datetime: the row is refused with the statement
    Check(*cn, QStringLiteral("UPDATE T SET F = '31/04/2026' WHERE ID = 2"), nullptr, 242, kOutOfRange);
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT ISNULL(F, 'null') FROM T WHERE ID = 2")), "null");
}

TEST_F(FunctionDatabase, SetDateFirstCountsWeekdaysAndWeeksFromThatDay) {
    cn->Execute(QStringLiteral("SET DATEFIRST 7"));
    Check(*cn, QStringLiteral("SELECT DATEPART(dw, '13/12/2026')"), "1");
    Check(*cn, QStringLiteral("SELECT DATEPART(wk, '13/12/2026')"), "51");
    Check(*cn, QStringLiteral("SELECT DATEDIFF(wk, '12/12/2026', '13/12/2026')"), "1");  // always from Sunday
    cn->Execute(QStringLiteral("SET DATEFIRST 3 SELECT 1"));
    Check(*cn, QStringLiteral("SELECT DATEPART(dw, '16/12/2026')"), "1");  // a Wednesday
    Check(*cn, QStringLiteral("SET DATEFIRST 8"), nullptr, 1005, "Line 1: Invalid parameter 8 specified for datefirst.");
    Check(*cn, QStringLiteral("SET DATEFIRST x"), nullptr, 102, "Incorrect syntax near 'x'.");
    Check(*cn, QStringLiteral("SELECT DATEPART(dw, '16/12/2026')"), "1");  // refused: unchanged
    // a new connection starts from its language's first day
    Check(*open(QString()), QStringLiteral("SELECT DATEPART(dw, '13/12/2026')"), "7");
}

// A language brings its date order, first weekday and names; the
// connection's own settings come back with a new connection.
TEST_F(FunctionDatabase, SetLanguageSwitchesOrderWeekdaysAndNames) {
    cn->Execute(QStringLiteral("SET LANGUAGE us_english"));
    Check(*cn, QStringLiteral("SELECT CONVERT(datetime, '12/13/2026')"), "2026-12-13 00:00:00");
    Check(*cn, QStringLiteral("SELECT DATENAME(dw, '12/13/2026')"), "Sunday");
    Check(*cn, QStringLiteral("SELECT DATEPART(dw, '12/13/2026')"), "1");
    cn->Execute(QStringLiteral("SET LANGUAGE [Espa\u00f1ol]"));
    Check(*cn, QStringLiteral("SELECT DATENAME(month, '01/02/2026') + CONVERT(varchar, DATEPART(dw, '13/12/2026'))"),
          "Febrero7");
    cn->Execute(QStringLiteral("SET LANGUAGE 'English'"));
    Check(*cn, QStringLiteral("SELECT DATENAME(month, '01/02/2026')"), "January");
    Check(*cn, QStringLiteral("SET LANGUAGE Deutsch"), nullptr, 102,
          "The embedded database does not know the language 'Deutsch': it knows us_english (English) and "
          "Espa\u00f1ol (Spanish).");
    Check(*open(QString()), QStringLiteral("SELECT DATENAME(month, '01/02/2026')"), "Febrero");
}

TEST_F(FunctionDatabase, DateFormatKeyRefusesOtherOrders) {
    auto c = std::make_shared<plat::Connection>();
    try {
        c->Open(QStringLiteral("Provider=SQLite;Data Source=%1;Date Format=xyz").arg(dir.filePath(QStringLiteral("f.db"))));
        ADD_FAILURE() << "opened";
    } catch (const plat::RuntimeError& e) {
        EXPECT_TRUE(e.Description().contains(QStringLiteral("Date Format"))) << e.Description().toStdString();
    }
}

TEST_F(FunctionDatabase, SetDateFormatSwitchesTheConnection) {
    cn->Execute(QStringLiteral("SET DATEFORMAT mdy\nUPDATE T SET F = '12/01/2026' WHERE ID = 2"));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT F FROM T WHERE ID = 2")), "2026-12-01 00:00:00");
    Check(*cn, asDate("12/13/2026"), "2026-12-13 00:00:00");
    cn->Execute(QStringLiteral("SET DATEFORMAT 'ymd'"));
    Check(*cn, asDate("26/12/13"), "2026-12-13 00:00:00");
    cn->Execute(QStringLiteral("SET DATEFORMAT dmy"));
    Check(*cn, asDate("13/12/26"), "2026-12-13 00:00:00");
    Check(*cn, QStringLiteral("SET DATEFORMAT xyz"), nullptr, 2741, "SET DATEFORMAT date order 'xyz' not supported.");
    // a new connection starts from its connection string
    EXPECT_EQ(Scalar(*open(QString()), asDate("01/02/2026")), "2026-02-01 00:00:00");
}

}  // namespace
