/*
 * Maps ODBC column types to ADO type codes and gives the DefinedSize for an ADO code, such as one
 * AdoTypeForOdbcType returns. Fixed-width numeric, date, time and GUID types get a constant byte
 * size. Long types get the int maximum, and other types get the driver's column size, clamped to
 * an int.
 */
#include "platform/odbc/odbc_types.h"

#include "platform/odbc/odbc_api.h"

#include "platform/ado/ado_enums.h"

#include <limits>

namespace plat {

int AdoTypeForOdbcType(int sqlType, const QString& typeName) {
    switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    // DECIMAL and NUMERIC share a code unless the driver's type name contains "money" in any
    // letter case, so both "money" and "smallmoney" give currency.
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        if (typeName.contains(QLatin1String("money"), Qt::CaseInsensitive)) return adCurrency;
        return adNumeric;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return adUnsignedTinyInt;
    case SQL_BIGINT: return adBigInt;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_TYPE_DATE:
    case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_GUID: return adGUID;
    // Any SQL type not listed here, including driver-specific codes, is reported as a
    // variable-length string.
    default: return adVarChar;
    }
}

long AdoDefinedSize(int adoType, long long columnSize) {
    // This is 2147483647. It is returned for every long type and is the upper bound for driver
    // column sizes.
    constexpr long longest = std::numeric_limits<int>::max();
    switch (adoType) {
    case adSmallInt: return 2;
    case adInteger: return 4;
    case adSingle: return 4;
    case adDouble: return 8;
    case adCurrency: return 8;
    case adBoolean: return 2;
    case adUnsignedTinyInt: return 1;
    case adBigInt: return 8;
    case adNumeric: return 19;
    case adDBDate: return 6;
    case adDBTime: return 6;
    case adDBTimeStamp: return 16;
    case adGUID: return 16;
    case adLongVarChar:
    case adLongVarWChar:
    case adLongVarBinary: return longest;
    default:
        // A zero or negative column size gives 0. A size above the int range is capped, so
        // 5000000000 gives 2147483647, while 50 stays 50.
        if (columnSize <= 0) return 0;
        return columnSize > longest ? longest : static_cast<long>(columnSize);
    }
}

}  // namespace plat
