// The layer's entries to the Oracle dialect translation and the script
// runner, which work on this instance's connection string and connection.

#include "db/db_dll.h"
#include "db/oracle_dialect.h"
#include "db/script_runner.h"

namespace db {

QString DB_Dll::ORACLE_Dicc(const QString& Valor) { return OracleDicc(gConnString, Valor); }

QString DB_Dll::EjecutaScript(QString& Sentencia, long& RecordsAffected) {
    return db::EjecutaScript(*gCnn(), gConnString, Sentencia, RecordsAffected);
}

QString DB_Dll::FiltraSentencia(const QString& x) { return db::FiltraSentencia(x); }

}  // namespace db
