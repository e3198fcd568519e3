#pragma once
// Menu publication of a preset: pinning writes the group row 'D7530' (the
// first time), the preset's entry and the user's task rights; unpinning
// removes the entry named like the preset, its rights, and the group with
// its rights when no entry is left.

#include "editor/almacen_presets.h"

#include <QString>

namespace db { class DB_Dll; }

namespace editor {

class PublicadorMenu {
public:
    explicit PublicadorMenu(db::DB_Dll& base);

    // PublicaEnMenu: `anclar` is the state of "Anclar al Menú" being 1;
    // `nombre` and `codigoTexto` are the name and code fields as typed;
    // `usuario` receives the rights. Stops at the first statement the
    // database refuses. Failures go to `alFallar` (4 retry, 5 next step,
    // other: leave, keeping the rows written so far).
    ResultadoOperacion Publica(bool anclar, const QString& nombre, const QString& codigoTexto, const QString& usuario,
                               const plat::StepHandler& alFallar = nullptr);

    // The number the next entry takes: one more than the greatest entry
    // number, compared as numbers (so 100 follows 99); 1 without entries.
    qint64 ProximoNumeroEntrada();

private:
    bool LeeEntradas(qint64& mayor);
    ResultadoOperacion Ancla(const QString& nombre, const QString& codigoTexto, const QString& usuario,
                             const plat::StepHandler& alFallar);
    ResultadoOperacion Desancla(const QString& nombre, const plat::StepHandler& alFallar);

    db::DB_Dll& base_;
};

}  // namespace editor
