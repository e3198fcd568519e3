#include "lookup/lector_filas.h"

#include "lookup/modelo_filas.h"
#include "platform/ado/ado_enums.h"

namespace lookup {

namespace {

// Blanks (spaces only) removed at both ends.
QByteArrayView Recorta(QByteArrayView v) {
    qsizetype i = 0, f = v.size();
    while (i < f && v[i] == ' ') ++i;
    while (f > i && v[f - 1] == ' ') --f;
    return v.sliced(i, f - i);
}

// The numeric value of a cell: plain decimal texts read directly, anything
// else through the runtime's Val.
double Importe(QByteArrayView v) {
    const QByteArrayView t = Recorta(v);
    if (t.isEmpty()) return 0;
    qsizetype i = 0;
    const bool negativo = t[0] == '-';
    if (negativo || t[0] == '+') ++i;
    double entero = 0, fraccion = 0, escala = 1;
    bool digitos = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, digitos = true) entero = entero * 10 + (t[i] - '0');
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, digitos = true) fraccion += (t[i] - '0') * (escala /= 10);
    if (i != t.size() || !digitos) return plat::Val(QString::fromUtf8(t));
    const double valor = entero + fraccion;
    return negativo ? -valor : valor;
}

int Indice(const QVector<plat::ColumnInfo>& columnas, const QString& nombre) {
    if (nombre.isEmpty()) return -1;
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].name.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

int NivelStock(double puntoPedido, double stock) {
    if (puntoPedido == 0 && stock > 0) return 1;
    if (puntoPedido > 0 && stock > puntoPedido) return 2;
    if (puntoPedido > 0 && stock < puntoPedido) return 3;
    return 4;
}

plat::Variant ColorStock(double puntoPedido, double stock, const std::array<plat::Variant, 4>& niveles) {
    return niveles[NivelStock(puntoPedido, stock) - 1];
}

qint64 NumeroColor(const plat::Variant& color) {
    if (color.isEmpty() || color.isNull()) return -1;
    const QString t = color.text().trimmed();
    if (t.isEmpty()) return -1;
    return static_cast<qint64>(plat::Val(t));
}

LectorFilas::LectorFilas(ModeloFilas& modelo, OpcionesLectura opciones, AvisoLectura aviso,
                         std::function<void(const QVector<plat::ColumnInfo>&)> alColumnas)
    : modelo_(modelo), opciones_(std::move(opciones)), aviso_(std::move(aviso)), alColumnas_(std::move(alColumnas)) {
    if (opciones_.filasPorBloque <= 0) opciones_.filasPorBloque = 4096;
    for (int i = 0; i < 4; ++i) colores_[i] = NumeroColor(opciones_.stkNiveles[i]);
}

qint64 LectorFilas::NivelDeStock(double puntoPedido, double stock) const {
    return colores_[NivelStock(puntoPedido, stock) - 1];
}

void LectorFilas::columns(const QVector<plat::ColumnInfo>& columnas) {
    conColumnas_ = true;
    leidas_ = 0;
    enBloque_ = 0;
    cancelada_ = false;
    if (alColumnas_) alColumnas_(columnas);
    iPunto_ = opciones_.esArticulos ? Indice(columnas, QStringLiteral("PUNTOPEDIDO")) : -1;
    iStock_ = opciones_.esArticulos ? Indice(columnas, QStringLiteral("Stock")) : -1;
    colorea_ = opciones_.esArticulos && opciones_.muestraStock && iPunto_ >= 0 && iStock_ >= 0;
    iMarca_ = opciones_.casillas ? Indice(columnas, opciones_.campoDevuelto) : -1;
    bit_.assign(static_cast<std::size_t>(columnas.size()), false);
    hayBits_ = false;
    for (int i = 0; i < columnas.size(); ++i) {
        bit_[static_cast<std::size_t>(i)] = columnas[i].type == plat::adBoolean;
        hayBits_ = hayBits_ || columnas[i].type == plat::adBoolean;
    }
}

bool LectorFilas::row(const QByteArrayView* celdas, int cuantas) {
    qint64 color = -1;
    if (colorea_ && iPunto_ < cuantas && iStock_ < cuantas)
        color = NivelDeStock(Importe(celdas[iPunto_]), Importe(celdas[iStock_]));
    bool marcada = false;
    if (iMarca_ >= 0 && iMarca_ < cuantas) {
        const QString v = QString::fromUtf8(Recorta(celdas[iMarca_]));
        marcada = !v.isEmpty() && opciones_.valoresDefault.contains(v, Qt::CaseInsensitive);
    }
    for (int c = 0; c < cuantas; ++c) {
        QByteArrayView celda = Recorta(celdas[c]);
        // A bit reads as the server's tools show it.
        if (hayBits_ && c < static_cast<int>(bit_.size()) && bit_[static_cast<std::size_t>(c)]) {
            if (celda == "True") celda = "1";
            else if (celda == "False") celda = "0";
        }
        modelo_.AgregaCeldaUtf8(celda);
    }
    modelo_.CierraFila(color, marcada);
    ++leidas_;
    if (++enBloque_ < opciones_.filasPorBloque) return true;
    enBloque_ = 0;
    modelo_.PublicaFilas();
    if (aviso_ && !aviso_(leidas_)) {
        cancelada_ = true;
        return false;
    }
    return true;
}

void LectorFilas::Termina() {
    modelo_.PublicaFilas();
    modelo_.TerminaLectura();
}

}  // namespace lookup
