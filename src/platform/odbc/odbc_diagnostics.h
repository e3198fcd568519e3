#pragma once
// ODBC diagnostics as ADO reports them: every record the driver gives, in
// order, with the number ADO derives from its SQL state.

#include "platform/ado/ado_errors.h"

#include <QString>
#include <QVector>

namespace plat {

// The ADO number for a record of this SQL state:
//   08xxx, 57P0x (connection refused, broken or shut down) -2147467259
//   28xxx (login rejected)                                 -2147217843
//   23xxx (integrity)                                      -2147217873
//   42S02, 42P01 (no such table or view)                   -2147217865
//   22001 (data would be truncated)                        -2147217833
//   22xxx (conversion, division by zero, out of range)     -2147217913
//   HYT00, S1T00 (timeout expired), 57014 (PostgreSQL
//   cancels a statement when its time-out expires)         -2147217871
//   anything else (syntax, serialization, general error)   -2147217900
// Only a failed connection gives -2147467259: the layer above reconnects on
// it. A failure while opening is a refused connection whatever its state
// (the backend sets that number itself).
long AdoNumberForSqlState(const QString& sqlState);

// True for the states by which drivers say that the connection is gone:
// 08S01 link failure, 08003 not open, 08007 failure during a transaction,
// and PostgreSQL's 57P01/57P02/57P03 shutdowns.
bool IsConnectionLostState(const QString& sqlState);

// Reads every diagnostic record of a handle (SQLGetDiagRec until SQL_NO_DATA).
// handleType is SQL_HANDLE_ENV, SQL_HANDLE_DBC or SQL_HANDLE_STMT.
QVector<ErrorItem> ReadOdbcDiagnostics(short handleType, void* handle, const QString& source);

}  // namespace plat
