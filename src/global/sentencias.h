#pragma once
// The statement builder: AgregaCampo collects field names with their SQL
// literals in gCampos; ArmaSentencia turns a field list into one INSERT or
// UPDATE appended to a statement list (run later by GActualizarDatoScript).

#include "global/global_values.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace global {

// Adds a field to gCampos (a new list of one pair when `nuevaLista`).
// "NULL" in any letter case gives the unquoted keyword Null, any other value
// the database layer's SQLValue(valor, tipo), which doubles its apostrophes:
// the value is stored as given (a user o'neil stays o'neil), and the
// caller's variable is left alone.
void AgregaCampo(const QString& nombre, const QString& valor, const QString& tipo, bool nuevaLista);

// Builds "UPDATE table SET a = x,b = y <condition>" (a condition without
// WHERE gets " WHERE " in front, in the caller's variable) or
// "INSERT INTO table (a,b) VALUES (x,y)", stores it as a new last element of
// `sentencias` and adds one more, empty, element. Without `mantieneCampos`
// the field list becomes one empty pair.
void ArmaSentencia(QVector<CampoSQL>& campos, QStringList& sentencias, const QString& tabla, bool actualiza,
                   QString& condicion, bool mantieneCampos);

}  // namespace global
