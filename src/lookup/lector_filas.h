#pragma once
// Reads the rows of an open recordset into a list's store, block by block.
// Between blocks the reader tells a progress hook how many rows it has read;
// the hook may stop the reading (the rows read so far stay in the list). A
// wait banner attaches here.

#include "platform/variant.h"

#include <QString>
#include <array>
#include <functional>

namespace plat { class Recordset; }

namespace lookup {

class ModeloFilas;

// Told after every block with the rows read so far; returns false to stop.
using AvisoLectura = std::function<bool(qint64 filasLeidas)>;

struct OpcionesLectura {
    bool esArticulos = false;                 // rows get their stock colour
    bool muestraStock = false;                // ... and show it ("SI")
    std::array<plat::Variant, 4> stkNiveles;  // stock-level colours 1 to 4
    bool casillas = false;                    // rows carry check boxes
    QString campoDevuelto;                    // field whose value decides the initial check mark
    QString valoresDefault;                   // values whose rows start checked
    int filasPorBloque = 4096;
};

// The stock-level colour of an article row: level 1 without reorder point and
// with stock, 2 above the reorder point, 3 below it, 4 otherwise.
plat::Variant ColorStock(double puntoPedido, double stock, const std::array<plat::Variant, 4>& niveles);

// A colour variant as a Windows colour number; -1 when it holds none (empty or blank).
qint64 NumeroColor(const plat::Variant& color);

// Reads from the current row to the end. Returns the number of rows read;
// `cancelada` (when given) tells whether the hook stopped the reading.
qint64 LeeFilas(plat::Recordset& rs, ModeloFilas& modelo, const OpcionesLectura& opciones,
                const AvisoLectura& aviso = nullptr, bool* cancelada = nullptr);

}  // namespace lookup
