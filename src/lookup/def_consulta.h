#pragma once
// The lookup definitions file: fixed records of 1202 bytes in Windows-1252,
// one definition per record, each ending in CR LF, numbered from 1 and
// without header. Every field is left-aligned and padded with blanks.

#include <QByteArray>
#include <QString>
#include <optional>

namespace lookup {

// Record layout (offset, length) in bytes.
inline constexpr int LargoTitulo = 100;
inline constexpr int LargoTabla = 100;
inline constexpr int LargoCampos = 500;
inline constexpr int LargoCondicion = 500;
inline constexpr int LargoDefConsulta = LargoTitulo + LargoTabla + LargoCampos + LargoCondicion + 2;  // 1202

struct DefConsulta {
    QString Titulo;     // not used by the engine
    QString Tabla;      // table or view the record describes
    QString Campos;     // "|DESCRIPCION|IDARTICULO|": the columns to show
    QString Condicion;  // WHERE filter without the word WHERE; may be blank
};

// The record's bytes: each field fitted to its length (cut, or padded with
// blanks), then CR LF.
QByteArray RegistroDefConsulta(const DefConsulta& def);
// A record read back, fields as stored (blanks kept). A short record reads as
// if padded with blanks.
DefConsulta LeeRegistroDefConsulta(const QByteArray& registro);

// A stored table name or filter as the engine compares it: NUL characters
// become character 255, blanks at both ends removed.
QString TextoDeRegistro(const QString& campo);

// The first record of the file whose table name equals `tabla` (both
// trimmed, letter case ignored); nullopt when none does. Raises the
// run-time error 53 when the file cannot be opened.
std::optional<DefConsulta> BuscaDefConsulta(const QString& ruta, const QString& tabla);

// Appends one record at the end of the file (record number = length / 1202 + 1),
// creating it when missing. Raises 75 (path/file access error) on failure.
void AgregaDefConsulta(const QString& ruta, const DefConsulta& def);

}  // namespace lookup
