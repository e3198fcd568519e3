#pragma once
// The suite's start-up parameter string: items "@Key=value;" separated by ";",
// blanks allowed around keys and values, keys in any letter case.

#include <QString>
#include <optional>

namespace global {

// The value of `clave` (for example "@Server"): the first place where the key
// stands as a whole key (the key, optional blanks, then "="); the value runs
// from that "=" to the next ";" (to the end of the text when there is none)
// and is trimmed. Any further "=" belongs to the value. nullopt when the key
// does not occur as a whole key.
std::optional<QString> LeeParametro(const QString& cadena, const QString& clave);

struct ParametrosInicio {
    QString parametroAdicional;
    QString menu;
    QString servidor;
    QString dbName;
    QString usuario;
    QString password;
    QString usuarioLogeado;
    QString caja;  // "1" when the key is absent
};

// Reads the eight keys of the suite's parameter string; absent keys give
// empty values ("1" for "@Caja").
ParametrosInicio LeeParametrosInicio(const QString& cadena);

// The server text after the first "/" (the whole text when there is none),
// cut before the first ":". "tcp/SRV01:1433" gives "SRV01".
QString NormalizaServidor(const QString& servidor);

// The parameter string made from the INI file's database section.
QString CadenaDesdeIni(const QString& servidor, const QString& dbName, const QString& usuario,
                       const QString& password);

// The Oracle connection string for a server marked with "#".
QString CadenaOracle(const QString& dbName, const QString& usuario, const QString& password);

}  // namespace global
