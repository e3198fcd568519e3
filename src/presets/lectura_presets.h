#pragma once
// Reading the presets of the editor as the editor loads them: the stored
// row, the model the configuration string decodes into, and what the reader
// met on the way (a failure that ends the decoding, list codes it dropped).

#include "editor/almacen_presets.h"
#include "editor/preset_config.h"

#include <QStringList>
#include <QVector>
#include <optional>

namespace db { class DB_Dll; }

namespace presets {

// The voucher-type entries of the editor's list ("   7 - Ticket"), read
// from V_TA_CPTE as the editor fills it. nullopt when the view cannot be read.
std::optional<QStringList> EntradasComprobantes(db::DB_Dll& base);

// The key forms of every preset of the editor, in code order. nullopt when
// the table cannot be read.
std::optional<QStringList> ClavesPresets(db::DB_Dll& base);

struct PresetDecodificado {
    editor::FilaPreset fila;       // as stored
    editor::EstadoPreset estado;   // as the editor shows it after loading
    QString fallo;                 // why the string does not decode; empty when it does
    QStringList mediosDesconocidos;        // codes of section 2 that name no payment medium
    QStringList comprobantesDesconocidos;  // codes of section 3 that name no voucher type of the list
    bool Decodifica() const { return fallo.isEmpty(); }
};

// Loads a stored row into a fresh model whose voucher list holds
// `comprobantes`, in the editor's order of loading.
PresetDecodificado Decodifica(const editor::FilaPreset& fila, const QStringList& comprobantes);

// A fresh model as the editor's empty window holds it, with this voucher
// list, before a configuration string is applied: both lists without selection.
editor::EstadoPreset ModeloVacio(const QStringList& comprobantes);

// Decodes a configuration string into `estado` and says what went wrong:
// the reason of a failure (empty when none), and the dropped codes.
QString DecodificaEn(const QString& configuracion, editor::EstadoPreset& estado, QStringList* mediosDesconocidos,
                     QStringList* comprobantesDesconocidos);

}  // namespace presets
