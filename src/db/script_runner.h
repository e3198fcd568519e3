#pragma once
// Runs a SQL Server script on a connection statement by statement: the
// normalisations, the cut at leading keywords, transaction commands turned
// into the connection's own, translation and filtering of the rest.

#include <QString>
#include <QStringView>
#include <functional>

namespace plat { class Connection; }

namespace db {

// `sentencia` is normalised in place and consumed; `recordsAffected` is
// increased by the counts of the executed statements. Returns "" always.
// A failing statement stops the script and raises the provider's error,
// which stays in the connection's error list.
QString EjecutaScript(plat::Connection& cnn, const QString& connectionString, QString& sentencia,
                      long& recordsAffected);

// Where a script's statements go. The connection is the usual one; other
// destinations (a recorder, a sink that discards) run the same logic without
// a database.
class DestinoGuion {
public:
    virtual ~DestinoGuion() = default;
    virtual void IniciaTransaccion() = 0;
    virtual void ConfirmaTransaccion() = 0;
    virtual void DeshaceTransaccion() = 0;
    // Executes one statement and returns its affected-row count.
    virtual long Ejecuta(const QString& sentencia) = 0;
};

// The runner over any destination: everything but the connection's error list.
QString EjecutaScript(DestinoGuion& destino, const QString& connectionString, QString& sentencia,
                      long& recordsAffected);

// "" when the statement is one Oracle cannot run (SET NOCOUNT, IF NOT EXIST), else x.
QString FiltraSentencia(const QString& x);

// The script's text made uniform: SET NOCOUNT lines and GO separators
// removed, carriage returns turned into blanks, transaction commands written
// as SET TRANSACTION, COMMIT and ROLLBACK.
void NormalizaScript(QString& sentencia);

// Cuts a normalised script into its statements, each one starting at a
// statement keyword found anywhere in the text, and hands each, trimmed of
// blanks, to `sentenciaLista` in order. Text before the first keyword is
// skipped. `sentencia` keeps what was not consumed: "" after the last
// statement, or the text from the statement whose handling raised.
void RecorreScript(QString& sentencia, const std::function<void(QStringView)>& sentenciaLista);

}  // namespace db
