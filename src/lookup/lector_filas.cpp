#include "lookup/lector_filas.h"

#include "db/texto_sql.h"
#include "lookup/modelo_filas.h"
#include "platform/ado_recordset.h"

namespace lookup {

namespace {

QString TextoCelda(const plat::Variant& v) {
    return db::texto::RecortaBlancos(v.text()).toString();
}

double Importe(const plat::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    const QString t = v.text().trimmed();
    return t.isEmpty() ? 0 : plat::Val(t);
}

}  // namespace

plat::Variant ColorStock(double puntoPedido, double stock, const std::array<plat::Variant, 4>& niveles) {
    if (puntoPedido == 0 && stock > 0) return niveles[0];
    if (puntoPedido > 0 && stock > puntoPedido) return niveles[1];
    if (puntoPedido > 0 && stock < puntoPedido) return niveles[2];
    return niveles[3];
}

qint64 NumeroColor(const plat::Variant& color) {
    if (color.isEmpty() || color.isNull()) return -1;
    const QString t = color.text().trimmed();
    if (t.isEmpty()) return -1;
    return static_cast<qint64>(plat::Val(t));
}

qint64 LeeFilas(plat::Recordset& rs, ModeloFilas& modelo, const OpcionesLectura& opciones, const AvisoLectura& aviso,
                bool* cancelada) {
    if (cancelada) *cancelada = false;
    if (rs.State() == 0 || rs.Eof()) return 0;
    const int campos = rs.FieldCount();
    const int iPunto = opciones.esArticulos ? rs.FieldIndex(QStringLiteral("PUNTOPEDIDO")) : -1;
    const int iStock = opciones.esArticulos ? rs.FieldIndex(QStringLiteral("Stock")) : -1;
    const bool colorea = opciones.esArticulos && opciones.muestraStock && iPunto >= 0 && iStock >= 0;
    const int iMarca = opciones.casillas && !opciones.campoDevuelto.isEmpty() ? rs.FieldIndex(opciones.campoDevuelto) : -1;
    const int bloque = opciones.filasPorBloque > 0 ? opciones.filasPorBloque : 4096;

    qint64 leidas = 0;
    int enBloque = 0;
    while (!rs.Eof()) {
        qint64 color = -1;
        if (colorea)
            color = NumeroColor(ColorStock(Importe(rs.valueAt(iPunto)), Importe(rs.valueAt(iStock)), opciones.stkNiveles));
        bool marcada = false;
        if (iMarca >= 0) {
            const QString v = TextoCelda(rs.valueAt(iMarca));
            marcada = !v.isEmpty() && opciones.valoresDefault.contains(v, Qt::CaseInsensitive);
        }
        for (int c = 0; c < campos; ++c) modelo.AgregaCelda(TextoCelda(rs.valueAt(c)));
        modelo.CierraFila(color, marcada);
        rs.MoveNext();
        ++leidas;
        if (++enBloque == bloque) {
            enBloque = 0;
            modelo.PublicaFilas();
            if (aviso && !aviso(leidas)) {
                if (cancelada) *cancelada = true;
                break;
            }
        }
    }
    modelo.PublicaFilas();
    return leidas;
}

}  // namespace lookup
