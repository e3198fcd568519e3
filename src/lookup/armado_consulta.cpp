#include "lookup/armado_consulta.h"

#include "db/texto_sql.h"
#include "lookup/def_consulta.h"
#include "platform/utility/utility_library.h"
#include "platform/ado/variant.h"

#include <QFileInfo>
#include <optional>

namespace lookup {

namespace {

using db::texto::Contiene;
using db::texto::Igual;
using plat::UtilityLibrary;

QString Recorta(const QString& s) { return db::texto::RecortaBlancos(s).toString(); }

QString Encabezado(qint64 n, const QString& columnas) {
    return QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas + QStringLiteral(" FROM ");
}

// The columns of a record ("|A|B|" gives "A,B"); "*" when it names none.
QString ColumnasDeRegistro(const QString& campos) {
    QString c = Recorta(UtilityLibrary::CambiaCaracter(campos, QStringLiteral("|"), QStringLiteral(",")));
    if (c.startsWith(u',')) c.remove(0, 1);
    if (c.endsWith(u',')) c.chop(1);
    if (Recorta(c).isEmpty()) c = QStringLiteral("*");
    return c;
}

void DesdeRegistro(const DefConsulta& def, qint64 n, ConsultaArmada& r) {
    QString tabla = TextoDeRegistro(def.Tabla);
    const QString columnas = ColumnasDeRegistro(def.Campos);
    if (r.CampoBusqueda.isEmpty()) {
        const qsizetype p = columnas.indexOf(u',');
        if (p < 0) {
            r.faltaConfigurar = true;
            return;
        }
        r.CampoBusqueda = columnas.left(p);
    }
    QString filtro = TextoDeRegistro(def.Condicion);
    if (filtro.isEmpty() && !Recorta(r.Where).isEmpty()) filtro = r.Where;
    if (Igual(tabla, QStringLiteral("VT_PROVEEDORES")) || Igual(tabla, QStringLiteral("VT_CLIENTES"))) {
        if (filtro.isEmpty()) filtro = QStringLiteral("Dada_De_Baja = 0");
    } else if (Igual(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (filtro.isEmpty()) filtro = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString conFiltro = Recorta(filtro).isEmpty() ? filtro : QStringLiteral(" WHERE ") + filtro;
    if (r.CampoBusqueda.isEmpty())
        r.SQL = Encabezado(n, columnas) + tabla + QStringLiteral(" with(nolock) ") + conFiltro;
    else
        r.SQL = Encabezado(n, columnas) + tabla + QStringLiteral("  with(nolock) ") + conFiltro +
                QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
}

void PorDescubrimiento(const PedidoConsulta& pedido, const LeeCampos& leeCampos, qint64 n, ConsultaArmada& r) {
    if (!pedido.SentenciaOpcional.isEmpty()) {
        r.SQL = pedido.SentenciaOpcional;
        return;
    }
    const QString tabla = r.SQL;
    QString columnas;
    if (Igual(tabla, QStringLiteral("V_TA_DEPOSITO"))) {
        columnas = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        r.CampoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        QStringList nombres;
        try {
            if (leeCampos) nombres = leeCampos(QStringLiteral("select top 1 * from ") + tabla);
        } catch (...) {
            nombres.clear();  // a table that cannot be read gives no columns
        }
        const bool conId = Igual(tabla, QStringLiteral("v_mv_mutuales")) || Igual(tabla, QStringLiteral("V_MV_TROPA_STOCK"));
        for (const QString& nombre : nombres) {
            const bool deControl = Igual(nombre, QStringLiteral("ID")) ||
                                   Igual(nombre, QStringLiteral("FECHAHORA_MODIFICACION")) ||
                                   Igual(nombre, QStringLiteral("FECHAHORA_GRABACION"));
            const bool descriptivo = Igual(nombre, QStringLiteral("DESCRIPCION")) ||
                                     Igual(nombre, QStringLiteral("NOMBRE")) || Igual(nombre, QStringLiteral("DETALLE"));
            if (deControl) {
                if (!conId) continue;
                columnas = nombre + QLatin1Char(',') + columnas;
                r.CampoBusqueda = nombre;
            } else if (descriptivo) {
                columnas = nombre + QLatin1Char(',') + columnas;
                r.CampoBusqueda = nombre;
            } else {
                const bool primera = Recorta(columnas).isEmpty();
                columnas = nombre + QLatin1Char(',') + columnas;
                if (primera) r.CampoBusqueda = nombre;
            }
        }
    }
    if (Recorta(columnas).isEmpty())
        columnas = QStringLiteral(" * ");
    else
        columnas.chop(1);
    const QString filtro = QLatin1Char(' ') + r.Where;
    r.SQL = Encabezado(n, columnas) + tabla + (Recorta(filtro).isEmpty() ? QString() : QStringLiteral(" WHERE ")) +
            filtro + QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
}

}  // namespace

qint64 LimiteFilas(const QString& topConsArt) {
    const double valor = plat::Val(topConsArt);
    const qint64 n = (valor > -9e18 && valor < 9e18) ? static_cast<qint64>(valor) : 0;
    return n <= 0 ? 1000 : n;  // TOP of a negative count is refused by the server
}

QString EncierraFiltro(const QString& where) {
    if (Recorta(where).size() > 1 && !where.startsWith(u'('))
        return QStringLiteral(" (") + where + QStringLiteral(") ");
    return where;
}

ConsultaArmada ArmaConsulta(const PedidoConsulta& pedido, const LeeCampos& leeCampos) {
    ConsultaArmada r;
    r.SQL = pedido.SQL;
    r.CampoBusqueda = pedido.CampoBusqueda;
    r.Where = EncierraFiltro(pedido.Where);
    const qint64 n = LimiteFilas(pedido.topConsArt);

    if (Contiene(r.SQL, QStringLiteral("SELECT"))) {
        if (Contiene(r.SQL, QStringLiteral("V_MA_ARTICULOS")))
            r.SQL = UtilityLibrary::ReemplazaCadena(r.SQL, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
        if (!Recorta(r.Where).isEmpty()) {
            if (!Contiene(r.Where, QStringLiteral("WHERE"))) r.Where = QStringLiteral(" WHERE ") + r.Where;
            r.SQL += r.Where;
        }
        return r;
    }
    if (!pedido.usarMascarasConsultas) {
        PorDescubrimiento(pedido, leeCampos, n, r);
        return r;
    }
    // With the definitions file switched on: its record for the table, else
    // discovery (also when the file is missing or cannot be read).
    std::optional<DefConsulta> def;
    try {
        if (QFileInfo::exists(pedido.rutaMascaraConsultas)) def = BuscaDefConsulta(pedido.rutaMascaraConsultas, r.SQL);
    } catch (...) {
        def.reset();
    }
    if (def)
        DesdeRegistro(*def, n, r);
    else
        PorDescubrimiento(pedido, leeCampos, n, r);
    return r;
}

}  // namespace lookup
