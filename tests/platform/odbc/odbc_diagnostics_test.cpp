#include "platform/odbc/odbc_diagnostics.h"
#include "platform/odbc/odbc_types.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

TEST(OdbcDiagnostics, AdoNumbersFollowTheSqlState) {
    const struct {
        const char* state;
        long number;
    } cases[] = {
        {"08S01", -2147467259}, {"08001", -2147467259}, {"08004", -2147467259}, {"57P01", -2147467259},
        {"28000", -2147217843}, {"23000", -2147217873}, {"23505", -2147217873}, {"42S02", -2147217865},
        {"42P01", -2147217865}, {"42000", -2147217900}, {"42S22", -2147217900}, {"37000", -2147217900},
        {"42601", -2147217900}, {"HYT00", -2147217871}, {"57014", -2147217871},
        // Ordinary statement failures never read as a lost connection.
        {"22012", -2147217913}, {"22018", -2147217913}, {"22003", -2147217913}, {"22007", -2147217913},
        {"22001", -2147217833}, {"40001", -2147217900}, {"HY000", -2147217900}, {"25P02", -2147217900},
        {"01000", -2147217900}, {"", -2147217900},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::AdoNumberForSqlState(QString::fromLatin1(c.state)), c.number) << c.state;
}

TEST(OdbcDiagnostics, ConnectionLossStates) {
    for (const char* lost : {"08S01", "08003", "08007", "57P01", "57P02", "57P03", "08s01"})
        EXPECT_TRUE(plat::IsConnectionLostState(QString::fromLatin1(lost))) << lost;
    // Refused at open, or an ordinary failure: the connection was never there or is still there.
    for (const char* kept : {"08001", "08004", "HY000", "42S02", "HYT00", "57014", ""})
        EXPECT_FALSE(plat::IsConnectionLostState(QString::fromLatin1(kept))) << kept;
}

TEST(OdbcTypes, OdbcTypesBecomeAdoTypesAndSizes) {
    const struct {
        int sqlType;
        const char* typeName;
        long long columnSize;
        int ado;
        long definedSize;
    } cases[] = {
        {SQL_VARCHAR, "varchar", 10, 200, 10},
        {SQL_CHAR, "char", 4, 129, 4},
        {SQL_WVARCHAR, "nvarchar", 30, 202, 30},
        {SQL_WCHAR, "nchar", 2, 130, 2},
        {SQL_LONGVARCHAR, "text", 2147483647, 201, 2147483647},
        {SQL_WLONGVARCHAR, "ntext", 1073741823, 203, 2147483647},
        {SQL_INTEGER, "int", 10, 3, 4},
        {SQL_SMALLINT, "smallint", 5, 2, 2},
        {SQL_TINYINT, "tinyint", 3, 17, 1},
        {SQL_BIGINT, "bigint", 19, 20, 8},
        {SQL_BIT, "bit", 1, 11, 2},
        {SQL_DOUBLE, "float", 15, 5, 8},
        {SQL_FLOAT, "float", 15, 5, 8},
        {SQL_REAL, "real", 7, 4, 4},
        {SQL_DECIMAL, "decimal", 18, 131, 19},
        {SQL_NUMERIC, "numeric", 10, 131, 19},
        {SQL_DECIMAL, "money", 19, 6, 8},
        {SQL_TYPE_TIMESTAMP, "datetime", 23, 135, 16},
        {SQL_TYPE_DATE, "date", 10, 133, 6},
        {SQL_TYPE_TIME, "time", 8, 134, 6},
        {SQL_VARBINARY, "varbinary", 16, 204, 16},
        {SQL_GUID, "uniqueidentifier", 36, 72, 16},
        {12345, "geography", 0, 200, 0},
    };
    for (const auto& c : cases) {
        const int ado = plat::AdoTypeForOdbcType(c.sqlType, QString::fromLatin1(c.typeName));
        EXPECT_EQ(ado, c.ado) << c.typeName;
        EXPECT_EQ(plat::AdoDefinedSize(ado, c.columnSize), c.definedSize) << c.typeName;
    }
}
