/*
 * Reads an ODBC handle's diagnostic records into ErrorItems and classifies SQL states.
 * AdoNumberForSqlState picks each record's ADO number, and IsConnectionLostState tells which
 * states mean the connection is gone. ReadOdbcDiagnostics reads records through the wide call,
 * growing its buffer for long messages, and stops at the first record the driver does not return.
 */
#include "platform/odbc/odbc_diagnostics.h"

#include "platform/odbc/odbc_api.h"

#include "platform/core/runtime_error.h"

#include <vector>

namespace plat {

// The order lets exact states win over their class: 22001 gives DataOverflow before other 22
// states give TypeConversion. Anything unmatched, including an empty state, gives
// CommandTextError.
long AdoNumberForSqlState(const QString& sqlState) {
    const QString s = sqlState.trimmed().toUpper();
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("57P0"))) return err::ProviderFailure;
    if (s.startsWith(QLatin1String("28"))) return err::LoginRejected;
    if (s.startsWith(QLatin1String("23"))) return err::IntegrityViolation;
    if (s == QLatin1String("42S02") || s == QLatin1String("42P01")) return err::NoSuchTable;
    if (s == QLatin1String("22001")) return err::DataOverflow;
    if (s.startsWith(QLatin1String("22"))) return err::TypeConversion;
    if (s == QLatin1String("HYT00") || s == QLatin1String("S1T00") || s == QLatin1String("57014"))
        return err::CommandTimeout;
    return err::CommandTextError;
}

// Narrower than the 08 class: 08001 maps to ProviderFailure but is not a lost connection.
bool IsConnectionLostState(const QString& sqlState) {
    const QString s = sqlState.trimmed().toUpper();
    return s == QLatin1String("08S01") || s == QLatin1String("08003") || s == QLatin1String("08007") ||
           s == QLatin1String("57P01") || s == QLatin1String("57P02") || s == QLatin1String("57P03");
}

static QString fromWide(const SQLWCHAR* text, qsizetype length) {
    // The length counts UTF-16 units, not bytes.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

QVector<ErrorItem> ReadOdbcDiagnostics(short handleType, void* handle, const QString& source) {
    QVector<ErrorItem> items;
    // A null handle gives an empty list without calling the driver.
    if (!handle) return items;
    // A bound on the records read, against a driver that never says SQL_NO_DATA.
    for (SQLSMALLINT record = 1; record <= 256; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        // When the message does not fit, the record is read again with length+1 units so the
        // terminator fits; a 1500-character message gets a 1501-unit buffer.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<std::size_t>(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        // SQL_NO_DATA or an error ends the loop, keeping the records already read.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        ErrorItem item;
        qsizetype stateLength = 0;
        while (stateLength < 5 && state[stateLength] != 0) ++stateLength;
        item.SQLState = fromWide(state, stateLength);
        item.NativeError = native;
        // The length is clamped to the buffer minus its terminator in case the second read still
        // truncated, and to zero if negative.
        const qsizetype shown = std::min<qsizetype>(length, static_cast<qsizetype>(message.size()) - 1);
        item.Description = fromWide(message.data(), std::max<qsizetype>(shown, 0));
        item.Number = AdoNumberForSqlState(item.SQLState);
        item.Source = source;
        items.push_back(item);
    }
    return items;
}

}  // namespace plat
