#include "lookup/arbol_resultado.h"

#include "db/db_dll.h"
#include "platform/ado/ado_recordset.h"
#include "platform/utility/utility_library.h"

#include <memory>

namespace lookup {

namespace {

bool Es(const QString& campo, const char* nombre) {
    return campo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

// The returned field of the row of `tabla` whose `columna` holds the code;
// nothing when no row does.
std::optional<QString> Busca(db::DB_Dll& base, const QString& tabla, const QString& columna, const QString& codigo,
                             const QString& campoDevuelto) {
    auto rs = std::make_shared<plat::Recordset>();
    std::optional<QString> valor;
    if (base.ExisteEnTabla(tabla, codigo, columna, rs, plat::Variant(8), QString(), true))
        valor = plat::UtilityLibrary::ValorCampo(rs->Fields(campoDevuelto)).text();
    if (rs->State() != plat::adStateClosed) rs->Close();
    return valor;
}

}  // namespace

std::optional<plat::Variant> ValorElegidoArbol(db::DB_Dll& base, const QString& campoDevuelto,
                                               const QString& codigo) {
    std::optional<QString> valor;
    if (Es(campoDevuelto, "IDFAMILIA")) {
        valor = Busca(base, QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo,
                      campoDevuelto);
    } else if (Es(campoDevuelto, "IDPOSICION")) {
        valor = Busca(base, QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, campoDevuelto);
    } else if (Es(campoDevuelto, "CODIGO")) {
        valor = Busca(base, QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo, campoDevuelto);
        if (!valor) valor = Busca(base, QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo, campoDevuelto);
    } else {
        return std::nullopt;
    }
    return plat::Variant(valor.value_or(QString()));
}

std::optional<QString> ValorMarcadoArbol(db::DB_Dll& base, const QString& campoDevuelto, const QString& codigo) {
    if (Es(campoDevuelto, "IDFAMILIA") || Es(campoDevuelto, "CODIGO")) return codigo.trimmed();
    if (Es(campoDevuelto, "IDPOSICION"))
        return Busca(base, QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, campoDevuelto);
    return std::nullopt;
}

}  // namespace lookup
