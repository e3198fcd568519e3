#pragma once
// Runs a SQL Server script on a connection statement by statement: the
// normalisations, the cut at leading keywords, transaction commands turned
// into the connection's own, translation and filtering of the rest.

#include <QString>

namespace plat { class Connection; }

namespace db {

// `sentencia` is normalised in place and consumed; `recordsAffected` is
// increased by the counts of the executed statements. Returns "" always.
// A failing statement stops the script and raises the provider's error,
// which stays in the connection's error list.
QString EjecutaScript(plat::Connection& cnn, const QString& connectionString, QString& sentencia,
                      long& recordsAffected);

// "" when the statement is one Oracle cannot run (SET NOCOUNT, IF NOT EXIST), else x.
QString FiltraSentencia(const QString& x);

}  // namespace db
