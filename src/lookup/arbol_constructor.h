#pragma once
// The two builders of the family-tree lookup. Both start from an empty tree
// with its root and add one node per row of a statement (code in the first
// column, description in the second), key "A" + code, text code + " - " +
// description:
//   - the family builder reads the fixed family statement (it replaces the
//     caller's) and hangs each family under its [relative], or under the root;
//   - the automatic builder reads the statement as it is and hangs each row
//     under the node whose key is the longest one its key starts with.
// A failing step (the statement, reading the rows, one row's node) goes to
// `handler`: 4 retries it, 5 goes on with the next, anything else ends the
// build with the nodes added so far.

#include "lookup/arbol_consulta.h"
#include "platform/core/step_runner.h"

#include <QString>

namespace db {
class DB_Dll;
}

namespace lookup {

void ArmaArbolFamilias(db::DB_Dll& base, QString& sql, ArbolConsulta& arbol, const plat::StepHandler& handler);
void ArmaArbolAutomatico(db::DB_Dll& base, const QString& sql, ArbolConsulta& arbol,
                         const plat::StepHandler& handler);

}  // namespace lookup
