/*
 * Builds INSERT and UPDATE statements as text: AgregaCampo fills the shared gCampos with name and
 * literal pairs, and ArmaSentencia joins such a list into one statement appended to a statement
 * list, resetting the list unless asked to keep it.
 */
#include "global/sentencias.h"

#include "db/db_dll.h"

namespace global {

void AgregaCampo(const QString& nombre, const QString& valor, const QString& tipo, bool nuevaLista) {
    // A new list holds exactly one element, which the lines below fill; otherwise one more element
    // is appended and filled.
    if (nuevaLista) gCampos = QVector<CampoSQL>(1);
    else gCampos.append(CampoSQL{});
    CampoSQL& campo = gCampos.last();
    campo.nombre = nombre;
    // Only the exact text NULL, in any letter case, matches; " NULL" with a blank goes through
    // SQLValue.
    if (valor.toUpper() == QLatin1String("NULL")) campo.literal = QStringLiteral("Null");
    else campo.literal = db::DB_Dll::SQLValue(plat::Variant(valor), tipo).toString();
}

void ArmaSentencia(QVector<CampoSQL>& campos, QStringList& sentencias, const QString& tabla, bool actualiza,
                   QString& condicion, bool mantieneCampos) {
    QString sentencia;
    if (actualiza) {
        QStringList asignaciones;
        for (const CampoSQL& c : campos) asignaciones << c.nombre + QStringLiteral(" = ") + c.literal;
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            condicion = QStringLiteral(" WHERE ") + condicion;
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones.join(u',') +
                    QStringLiteral(" ") + condicion;
    } else {
        QStringList nombres, literales;
        for (const CampoSQL& c : campos) {
            nombres << c.nombre;
            literales << c.literal;
        }
        sentencia = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" ") + QStringLiteral("(") +
                    nombres.join(u',') + QStringLiteral(")") + QStringLiteral(" VALUES (") + literales.join(u',') +
                    QStringLiteral(")");
    }
    sentencias.append(sentencia);
    // The empty element is a blank entry that GActualizarDatoScript drops when it builds its
    // batch.
    sentencias.append(QString());
    if (!mantieneCampos) campos = QVector<CampoSQL>(1);
}

}  // namespace global
