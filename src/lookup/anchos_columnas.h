#pragma once
// The column-width file "CONSULTASLEN.TSD" of the application folder: one
// line per table, two quoted comma-separated fields, the table name and the
// widths of its columns in twips, each followed by "|" ("2000|1500|").
// Written in Windows-1252; a save replaces the file atomically through the
// scratch file "CONSULTASLEN.AUX".

#include <QString>
#include <QVector>
#include <optional>

namespace lookup {

QString RutaAnchos(const QString& carpeta);    // carpeta + "CONSULTASLEN.TSD"
QString RutaAnchosAux(const QString& carpeta);  // carpeta + "CONSULTASLEN.AUX"

// The two fields of a line ("\"VT_CLIENTES\",\"2000|1500|\"").
struct LineaAnchos {
    QString tabla;
    QString anchos;
};
LineaAnchos LeeLineaAnchos(const QString& linea);
QString EscribeLineaAnchos(const QString& tabla, const QString& anchos);

// The widths of a widths text, one per "|"-ended part, read as numbers.
QVector<double> AnchosDeTexto(const QString& anchos);
QString TextoDeAnchos(const QVector<double>& anchos);

// The widths stored for the table (the last line naming it wins, letter case
// ignored); nullopt when the file or the table is missing.
std::optional<QVector<double>> CargaAnchos(const QString& carpeta, const QString& tabla);

// Keeps the lines of other tables and writes this table's line: scratch file
// first, then renamed over the widths file. Returns false (the widths file
// unchanged) when any step fails.
bool GrabaAnchos(const QString& carpeta, const QString& tabla, const QVector<double>& anchos);

}  // namespace lookup
