/*
 * Builds the SQL texts of the lookup list by string work alone: the table named after a
 * statement's first "from", a statement narrowed by a LIKE condition on one field and placed
 * before its GROUP BY or ORDER BY tail, the INSERT of a missing-stock row, and the maintenance
 * program for a table name. The functions share no state and can be called in any order.
 */
#include "lookup/sentencias_lista.h"

#include "db/texto_sql.h"
#include "platform/utility/utility_library.h"

namespace lookup {

using db::texto::Comillas;
using db::texto::Contiene;
using db::texto::Igual;

// The added blank lets the search for the name's end succeed when the name closes the statement:
// "select * from t" yields " t", trimmed to "t". That search starts one character past "from", so
// the blank right after it is skipped, and "from clientes where" yields "clientes".
QString TablaDeSentencia(const QString& sentencia) {
    const QString s = sentencia + QLatin1Char(' ');
    const qsizetype p = s.indexOf(QStringLiteral("from"), 0, Qt::CaseInsensitive);
    if (p < 0) return QString();
    const qsizetype desde = p + 4;
    qsizetype q = s.indexOf(u' ', desde + 1);
    if (q < 0) q = s.size();
    return db::texto::RecortaBlancos(QStringView(s).mid(desde, q - desde)).toString();
}

NuevaBusqueda ArmaNuevaBusqueda(const QString& sentencia, const QString& campo, const QString& texto, bool usaLike) {
    NuevaBusqueda r;
    QString actual = sentencia;
    // When both tails occur, the GROUP BY cut runs second and wins, so its tail also carries an
    // ORDER BY that follows it.
    const qsizetype orden = sentencia.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    if (orden >= 0) {
        r.colaOrden = sentencia.mid(orden);
        actual = sentencia.left(orden);
    }
    const qsizetype grupo = sentencia.indexOf(QStringLiteral("group by"), 0, Qt::CaseInsensitive);
    if (grupo >= 0) {
        r.colaOrden = sentencia.mid(grupo);
        actual = sentencia.left(grupo);
    }
    QString prefijo;
    if (Contiene(actual, QStringLiteral("stk_ma_articulos."))) prefijo = QStringLiteral("stk_ma_articulos.");
    if (Contiene(actual, QStringLiteral("v_ma_articulos."))) prefijo = QStringLiteral("v_ma_articulos.");
    // The test for "where" runs on the whole statement, its tail included.
    const QString union_ = Contiene(sentencia, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    if (usaLike) {
        QString palabras = Comillas(texto);
        // Blanks become wildcards, so "tor hex" gives like '%tor%hex%'.
        palabras.replace(u' ', u'%');
        r.sentencia = actual + union_ + prefijo + campo + QStringLiteral(" like '%") + palabras + QStringLiteral("%' ") +
                      r.colaOrden;
    } else {
        // Here only asterisks are wildcards and the text must match from the start: "ab*c" gives
        // like 'ab%c%'.
        const QString comodines = plat::UtilityLibrary::CambiaCaracter(Comillas(texto), QStringLiteral("*"), QStringLiteral("%"));
        r.sentencia = actual + union_ + prefijo + campo + QStringLiteral(" like '") + comodines + QStringLiteral("%' ") +
                      r.colaOrden;
    }
    return r;
}

QString SentenciaFaltante(const QDateTime& momento, const QString& idArticulo, const QString& descripcion,
                          const QString& usuario) {
    return QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('") +
           momento.toString(QStringLiteral("yyyyMMdd hh:mm:ss")) + QStringLiteral("','") +
           Comillas(plat::UtilityLibrary::NormalizaCodigo(idArticulo, 25)) + QStringLiteral("','") +
           Comillas(db::texto::RecortaBlancos(descripcion).toString()) + QStringLiteral("','") + Comillas(usuario) +
           QStringLiteral("')");
}

ProgramaMantenimiento ProgramaDeTabla(const QString& tablaActual) {
    const QString t = db::texto::RecortaBlancos(tablaActual).toString();
    if (Igual(t, QStringLiteral("VT_CLIENTES"))) return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("1")};
    if (Igual(t, QStringLiteral("VT_PROVEEDORES"))) return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("0")};
    if (Igual(t, QStringLiteral("V_TA_Tecnicos"))) return {QStringLiteral("SHELL:V_TA_Tecnicos"), QString()};
    if (Igual(t, QStringLiteral("V_TA_VENDEDORES"))) return {QStringLiteral("SHELL:V_TA_VENDEDORES"), QString()};
    if (Igual(t, QStringLiteral("V_MA_ARTICULOS")) || Igual(t, QStringLiteral("VT_MA_ARTICULOS")))
        return {QStringLiteral("SHELL:V_MA_ARTICULOS"), QString()};
    // Any other table opens the generic tables program, with its trimmed name as the parameter.
    return {QStringLiteral("SHELL:V_TA_TABLAS"), t};
}

// Fixed decimals with a dot and no grouping: 1234.5 gives "1234.50" here and "1234.5" below.
QString FormatoCantidad(double valor) { return QString::number(valor, 'f', 2); }
QString FormatoUnidades(double valor) { return QString::number(valor, 'f', 1); }

}  // namespace lookup
