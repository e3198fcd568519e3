#include "lookup/arbol_sentencias.h"

namespace lookup {

QString SentenciaFamilias() {
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                          "ORDER BY IdFamilia");
}

bool EsArbolFamilias(const QString& sql) {
    return sql.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive);
}

QString SentenciaConBusqueda(const QString& sql, const QString& campo, const QString& texto) {
    QString base = sql;
    QString cola;
    const int orden = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (orden >= 0) {
        cola = sql.mid(orden);
        base = sql.left(orden);
    }
    const QString union_ = sql.contains(QLatin1String("where"), Qt::CaseInsensitive) ? QStringLiteral(" and ")
                                                                                      : QStringLiteral(" where ");
    QString literal = texto;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return base + union_ + campo + QStringLiteral(" like '%") + literal + QStringLiteral("%' ") + cola;
}

}  // namespace lookup
