#pragma once
// Statement texts of the lookup list window: the table a statement reads,
// the narrowed statement of a new search (F5), the missing-stock report and
// the maintenance program of a table. Plain functions, no window.

#include <QDateTime>
#include <QString>

namespace lookup {

// The name that follows the first "from" of the statement (ending at the next
// blank), trimmed; empty when the statement has no "from".
QString TablaDeSentencia(const QString& sentencia);

struct NuevaBusqueda {
    QString sentencia;  // the narrowed statement
    QString colaOrden;  // the ORDER BY / GROUP BY tail cut off and put back at the end
};

// Adds "campo like 'texto%'" (or "like '%te%xto%'" with the LIKE setting,
// blanks separating words in order) to the statement, before its ORDER BY or
// GROUP BY tail. Apostrophes of the text are doubled.
NuevaBusqueda ArmaNuevaBusqueda(const QString& sentencia, const QString& campo, const QString& texto, bool usaLike);

// The INSERT of a missing-stock row (values with apostrophes doubled; the
// article code in its 25-character key form).
QString SentenciaFaltante(const QDateTime& momento, const QString& idArticulo, const QString& descripcion,
                          const QString& usuario);

// The maintenance program of a looked-up table and its additional parameter.
struct ProgramaMantenimiento {
    QString proceso;
    QString parametro;
};
ProgramaMantenimiento ProgramaDeTabla(const QString& tablaActual);

// The quantity texts of the list's quantity keys.
QString FormatoCantidad(double valor);   // "########0.00"
QString FormatoUnidades(double valor);   // "########0.0"

}  // namespace lookup
