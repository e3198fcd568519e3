#pragma once
// The lookup engine's statement builder: turns a table name, a view name or a
// complete statement into the bounded statement the list window runs. No
// window and no database of its own: the column names of a table come from
// the caller's reader, so the builder runs the same in the engine and in tests.

#include <QString>
#include <QStringList>
#include <functional>

namespace lookup {

struct PedidoConsulta {
    QString SQL;                   // table or view name, or a complete statement
    QString CampoBusqueda;         // search and ordering column; empty: the builder chooses
    QString Where;                 // extra filter
    QString SentenciaOpcional;     // statement used instead of the discovered one
    bool usarMascarasConsultas = false;
    QString rutaMascaraConsultas;  // definitions file
    QString topConsArt;            // the configured row limit as text ("" or "0": 1000)
};

struct ConsultaArmada {
    QString SQL;
    QString CampoBusqueda;  // written back to the caller
    QString Where;          // written back to the caller (bracketed)
    // The definition record names fewer than two columns: the lookup stops
    // with "Debe configurar la consulta para esta tabla".
    bool faltaConfigurar = false;
};

// The field names, in field order, of the result of a statement
// ("select top 1 * from TABLE"). May raise; a failure counts as no fields.
using LeeCampos = std::function<QStringList(const QString& sentencia)>;

// The row limit of generated statements: the numeric value of the text, 1000 when it is not positive.
qint64 LimiteFilas(const QString& topConsArt);

// A filter longer than one character that does not start with "(" becomes " (" + filter + ") ".
QString EncierraFiltro(const QString& where);

ConsultaArmada ArmaConsulta(const PedidoConsulta& pedido, const LeeCampos& leeCampos);

}  // namespace lookup
