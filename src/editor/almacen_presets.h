#pragma once
// The presets in the database: reading one into a destination, proposing
// the next code, saving and deleting (each followed by the menu
// publication). No window involved: failures are put to the caller's
// handler and a statement the database refuses comes back as a Rechazo.

#include "editor/preset_config.h"
#include "platform/core/step_runner.h"

#include <QString>
#include <optional>

namespace db { class DB_Dll; }

namespace editor {

// A stored preset as its row holds it (database NULLs read as empty).
struct FilaPreset {
    QString codigo;         // key form
    QString nombre;
    QString configuracion;
    int alMenu = 0;
};

// A statement the database refused, with the database's own message.
struct Rechazo {
    QString sentencia;
    QString mensaje;
    long numero = 0;
};

struct ResultadoOperacion {
    std::optional<Rechazo> rechazo;
    bool abandonada = false;  // the operator left the procedure at a failure
    bool ok() const { return !rechazo && !abandonada; }
};

// Runs a statement on the layer's connection and judges it by the
// connection's error list, emptied first. nullopt when it ran.
std::optional<Rechazo> EjecutaSentencia(db::DB_Dll& base, const QString& sentencia);

class AlmacenPresets {
public:
    explicit AlmacenPresets(db::DB_Dll& base);

    // The key form of a code as typed.
    static QString Clave(const QString& codigoTexto);

    // The preset with this code, read through ExisteEnTabla; nullopt when none.
    std::optional<FilaPreset> LeePreset(const QString& codigoTexto);

    // Loads the preset with this code into the destination (CargaConfigReporte):
    // lists cleared, code and name, the configuration string, the first list
    // entries current, the menu flag. Without such a preset nothing changes.
    // Failures go to `alFallar` (4 retry, 5 next step, other: leave).
    // Returns true when a preset was found and loaded to the end.
    bool CargaConfigReporte(const QString& codigoTexto, DestinoPreset& destino,
                            const plat::StepHandler& alFallar = nullptr);

    // The proposed code: one more than the greatest code made only of digits
    // ("1" when there is none). Codes with letters never make the proposal
    // collide; a proposal wider than the code field takes the lowest free number.
    QString ProximoCodigo();

    // GrabaConfigReporte after its encoding step: the existence test, UPDATE
    // or INSERT, then the menu publication for `usuario`. Stops at the first
    // statement the database refuses.
    ResultadoOperacion Graba(const QString& codigoTexto, const QString& nombre, const QString& configuracion,
                             int alMenu, const QString& usuario, const plat::StepHandler& alFallar = nullptr);

    // BorraConfigReporte after its question: DELETE, then the menu entry
    // named `nombre` is removed.
    ResultadoOperacion Borra(const QString& codigoTexto, const QString& nombre, const QString& usuario,
                             const plat::StepHandler& alFallar = nullptr);

private:
    db::DB_Dll& base_;
};

}  // namespace editor
