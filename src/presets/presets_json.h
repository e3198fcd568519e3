#pragma once
// Presets as JSON. Each preset is one object:
//
//   { "codigo": "7", "nombre": "Cierre diario", "alMenu": true,
//     "permitir": { "P_Fechas": 1, ..., "P_FILTROCPTE": 0 },   (the eleven "Permitir" boxes by Tag)
//     "mediosPago": ["EF", "CH"], "comprobantes": ["A1"],
//     "opciones": { "chkresumido": 0, ..., "chkFiltroCpte": 0 }, (the six options by control name)
//     "configuracion": "@|1|...|" }
//
// and a file holds { "proyecto": "RP_CAJA", "presets": [ ... ] }.
// Reading back, "configuracion" is what is stored; the decoded fields, when
// given, must agree with it. Without "configuracion" every decoded field is
// required and the string is written from them by the editor's writer.

#include "editor/preset_config.h"
#include "presets/lectura_presets.h"
#include "presets/lista_problemas.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

namespace presets {

namespace campo {
inline constexpr const char* kProyecto = "proyecto";
inline constexpr const char* kPresets = "presets";
inline constexpr const char* kCodigo = "codigo";
inline constexpr const char* kNombre = "nombre";
inline constexpr const char* kAlMenu = "alMenu";
inline constexpr const char* kPermitir = "permitir";
inline constexpr const char* kMediosPago = "mediosPago";
inline constexpr const char* kComprobantes = "comprobantes";
inline constexpr const char* kOpciones = "opciones";
inline constexpr const char* kConfiguracion = "configuracion";
}  // namespace campo

// Longest texts the preset row and the code field hold.
inline constexpr int kLargoNombre = 50;
inline constexpr int kLargoConfiguracion = 4000;

// One preset: the row's code (as the window shows it), name and menu flag,
// the decoded fields (left out when the string does not decode) and the
// stored string.
QJsonObject PresetAJson(const PresetDecodificado& p);

// The file export writes.
QByteArray DocumentoExportacion(const QJsonArray& presets);

struct PresetImportado {
    int entrada = 0;        // position in the file, from 1
    QString codigo;         // the code field text (trimmed)
    QString nombre;         // as given
    int alMenu = 0;
    QString configuracion;  // the string to store
    editor::EstadoPreset estado;  // what it decodes to
};

// Reads a file written by export (or by hand) and validates every preset:
// the JSON's shape, the code and name, states 0 to 2, payment media among
// the five, voucher types among `comprobantes` (the editor's list entries of
// the target database), a string that decodes without failure and names
// only known codes, and decoded fields that agree with it. Names are
// refused when longer than the row holds or when they hold a tab, a line
// break or another control character, which the editor's one-line name field
// cannot show. Every problem goes to `errores`, naming the preset and the
// field; the result is only meaningful when `errores` stays empty.
QVector<PresetImportado> LeeImportacion(const QByteArray& datos, const QStringList& comprobantes,
                                        ListaProblemas& errores);

}  // namespace presets
