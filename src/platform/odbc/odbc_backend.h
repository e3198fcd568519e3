#pragma once
// The unixODBC backend: database servers through their ODBC drivers
// (SQL Server through FreeTDS or Microsoft's driver, Oracle, PostgreSQL,
// Access files through mdbtools, SQLite's ODBC driver). MakeOdbcBackend()
// is declared in connection_backend.h.
//
// What it gives the Connection:
// - Texts travel through the wide (UTF-16) ODBC calls, so "ñ" and "á"
//   round-trip whatever the client character set.
// - Errors: every diagnostic record of the failing call, in order, with the
//   SQL state, the server's native number and the ADO number derived from
//   the state (odbc_diagnostics.h). Source "Microsoft OLE DB Provider for
//   ODBC Drivers". Warnings of class 01 (informational messages, changed
//   database context) are not reported; errors are.
// - Records affected: the sum of the counts of every statement of the text
//   that reported one (a batch "UPDATE ...; UPDATE ..." gives both counts
//   added); -1 when no statement counted (queries).
// - A batch whose later statement fails goes on to the end: its results and
//   the failure's records come back with `failed` set.
// - Lost connection: a failure whose records carry 08S01, 08003, 08007,
//   57P01-57P03, or after which the driver calls the connection dead, is
//   reported with SQL state 08S01 and -2147467259 on its first record; the
//   backend then drops the connection and isOpen() is false, so the same
//   Connection can be opened again.
// - Transactions: autocommit off from BeginTrans to CommitTrans or
//   RollbackTrans; one transaction at a time, as SQL Server's provider.
// - Default database: the driver's current catalog, or "USE [name]" where
//   the driver cannot switch catalogs; Oracle and Access connections keep
//   the name without switching (they have no databases to switch to).
// - Schema lists: tables and views (20) and columns (4) with ADO's column
//   names; table and column restrictions match whole names, regardless of
//   letter case.
// - Result columns carry the base table and column when the driver tells
//   them; key columns are not reported (updates then match every column).

#include "platform/ado/connection_backend.h"
