#include "lookup/genera_consultas.h"

namespace lookup {

const std::vector<DefConsulta>& CatalogoPorDefecto() {
    static const std::vector<DefConsulta> catalogo = {
        {QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("|DESCRIPCION|IDARTICULO|"), {}},
        {QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"), {}},
        {QStringLiteral("PROVEEDORES"), QStringLiteral("VT_PROVEEDORES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|"), {}},
        {QStringLiteral("CONTACTOS"), QStringLiteral("MA_CONTACTOS"),
         QStringLiteral("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"), {}},
        {QStringLiteral("VENDEDORES"), QStringLiteral("V_TA_VENDEDORES"), QStringLiteral("|NOMBRE|IDVENDEDOR|"), {}},
        {QStringLiteral("TECNICOS"), QStringLiteral("V_TA_TECNICOS"), QStringLiteral("|NOMBRE|IDTECNICO|"), {}},
        {QStringLiteral("MANTENIMIENTOS"), QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("TAREAS"), QStringLiteral("V_TA_Tareas  "), QStringLiteral("|Descripcion|IdTarea|"), {}},
        {QStringLiteral("UnidadNegocio"), QStringLiteral("V_TA_UnidadNegocio"), QStringLiteral("|Descripcion|Codigo|"), {}},
        {QStringLiteral("DEPOSITO"), QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("|Descripcion|IdDeposito|"), {}},
    };
    return catalogo;
}

void GeneraConsultas(const QString& ruta) {
    for (const DefConsulta& def : CatalogoPorDefecto()) AgregaDefConsulta(ruta, def);
}

}  // namespace lookup
