#pragma once
// The list of known databases, "BASES.TXT" in the application folder: one
// line per registered connection, five comma-separated fields (key,
// database, login, stored password, server), Windows-1252 with CR LF line
// ends. The file is read with the list-input rules (fields end at a comma or
// at the line end, blanks around a field are dropped, a field in double
// quotes may hold commas) and is only ever appended to.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace acceso {

// The list file of the application folder.
QString RutaListaBases();

// One line of the list file.
struct LineaBase {
    QString clave;     // "GESTION / SRV01"
    QString dbName;    // database as typed
    QString usuario;   // login
    QString password;  // stored form (CodificaTexto)
    QString servidor;  // server as typed, may end in ":" + port
};

// The fields of one line, or nothing when the line does not hold exactly
// five fields by the list-input rules (an unclosed quote, text after a
// closing quote, a missing or an extra field).
std::optional<QStringList> CamposLinea(const QString& linea);
std::optional<LineaBase> LeeLineaBase(const QString& linea);

// The whole list file.
struct ListaBases {
    enum class Estado { Leida, NoExiste, Error };
    Estado estado = Estado::NoExiste;
    QString error;              // why the file could not be read
    QVector<LineaBase> lineas;  // the lines that parse, in file order
    QVector<int> ilegibles;     // numbers (from 1) of the non-blank lines that do not parse
};
ListaBases LeeListaBases(const QString& ruta);

// Key of a connection: the database trimmed and in upper case, " / ", the
// server trimmed and in upper case, cut before its first ":".
QString ClaveConexion(const QString& dbName, const QString& servidor);

// The line registration writes for a database typed on a server: key, the
// database twice, the stored form of the database, the server. A field
// holding a comma is written in double quotes. Nothing when a value cannot
// be written so that it reads back the same (a line end, a comma together
// with a double quote, a character outside Windows-1252); `motivo` says why.
std::optional<QString> LineaRegistro(const QString& dbName, const QString& servidor, QString* motivo = nullptr);

// Appends a line (Windows-1252, CR LF) to the list file, creating it when
// missing. A last line without its line end is closed first, so the new
// line never joins it. The bytes already in the file are never rewritten.
bool AgregaLineaBase(const QString& ruta, const QString& linea, QString* error = nullptr);

}  // namespace acceso
