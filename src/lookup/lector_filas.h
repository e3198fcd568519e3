#pragma once
// Reads the rows of a statement into a list's store as the database hands
// them over, block by block, without holding the whole result anywhere else.
// Between blocks the reader tells a progress hook how many rows it has read;
// the hook may stop the reading (the rows read so far stay in the list). A
// wait banner attaches there.

#include "platform/ado/connection_backend.h"
#include "platform/ado/variant.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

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
int NivelStock(double puntoPedido, double stock);  // 1 to 4
plat::Variant ColorStock(double puntoPedido, double stock, const std::array<plat::Variant, 4>& niveles);

// A colour variant as a Windows colour number; -1 when it holds none (empty or blank).
qint64 NumeroColor(const plat::Variant& color);

class LectorFilas : public plat::RowSink {
public:
    // `alColumnas` receives the result's columns before the first row (the
    // window builds its columns there; the store is emptied then).
    LectorFilas(ModeloFilas& modelo, OpcionesLectura opciones, AvisoLectura aviso,
                std::function<void(const QVector<plat::ColumnInfo>&)> alColumnas);

    void columns(const QVector<plat::ColumnInfo>& columnas) override;
    bool row(const QByteArrayView* celdas, int cuantas) override;
    // Shows the rows of the last, incomplete block; the read is over.
    void Termina();

    qint64 Leidas() const { return leidas_; }
    bool Cancelada() const { return cancelada_; }
    bool ConColumnas() const { return conColumnas_; }

private:
    qint64 NivelDeStock(double puntoPedido, double stock) const;

    ModeloFilas& modelo_;
    std::array<qint64, 4> colores_{};  // the levels' colours as numbers
    OpcionesLectura opciones_;
    AvisoLectura aviso_;
    std::function<void(const QVector<plat::ColumnInfo>&)> alColumnas_;
    int iPunto_ = -1, iStock_ = -1, iMarca_ = -1;
    std::vector<bool> bit_;  // columns of type bit, shown as 0 and 1
    bool hayBits_ = false;
    bool colorea_ = false;
    qint64 leidas_ = 0;
    int enBloque_ = 0;
    bool cancelada_ = false;
    bool conColumnas_ = false;
};

}  // namespace lookup
