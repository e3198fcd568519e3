#include "db/db_dll.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    bool admin;
    bool confidencial;
    const char* programa;  // "" = this program
    QString entrada;
    QString esperado;
};

class Sinonimos : public ::testing::Test {
protected:
    void TearDown() override {
        db::DB_Dll::SetConfidencialidad(false);
        db::DB_Dll::SetNombreEjecutable(QString());
    }
    QString Mapea(const Caso& c) {
        db::DB_Dll capa;
        capa.gEsAdmin = c.admin;
        db::DB_Dll::SetConfidencialidad(c.confidencial);
        db::DB_Dll::SetNombreEjecutable(QString::fromLatin1(c.programa));
        return capa.SS_TSinonimos(c.entrada);
    }
};

}  // namespace

TEST_F(Sinonimos, RestrictedNamesForOrdinaryUsers) {
    const Caso casos[] = {
        {false, false, "", "SELECT * FROM MA_CUENTAS WHERE X = 1", "SELECT * FROM SS_MA_CUENTAS WHERE X = 1"},
        {false, false, "", "SELECT * FROM @Admin_MA_CUENTAS WHERE X = 1", "SELECT * FROM MA_CUENTAS WHERE X = 1"},
        {false, false, "", "select * from @admin_ma_cuentas where x = 1", "select * from MA_CUENTAS where x = 1"},
        // Only whole names in their contexts: not at the end, not glued.
        {false, false, "", "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {false, false, "", "SELECT A FROM X,MA_CUENTAS, Y", "SELECT A FROM X,MA_CUENTAS, Y"},
        {false, false, "", "select * from ma_cuentas c", "select * from SS_MA_CUENTAS c"},
        {false, false, "", "SELECT (MA_CUENTAS .X", "SELECT (SS_MA_CUENTAS .X"},
        {false, false, "", "SELECT MA_CUENTAS.X,MA_CUENTAS.Y,(MA_CUENTAS.Z FROM T",
         "SELECT SS_MA_CUENTAS.X,SS_MA_CUENTAS.Y,(SS_MA_CUENTAS.Z FROM T"},
        {false, false, "", "{MA_CUENTAS.X} {V_TA_CAJAS.X}", "{SS_MA_CUENTAS.X} {V_TA_CAJAS.X}"},
        {false, false, "", "FROM AC_CUENTASDIARIO_CCOSTO X", "FROM SS_AC_CUENTAS_DIARIO_CCOSTO X"},
        {false, false, "", "FROM AC_CUENTASDIARIO X", "FROM SS_AC_CUENTASDIARIO X"},
        {false, false, "", "FROM V_TA_CAJAS X JOIN V_TA_DEPOSITO D ON 1=1 JOIN V_TA_FAMILIAS F ON 1=1",
         "FROM SS_V_TA_CAJAS X JOIN SS_V_TA_DEPOSITO D ON 1=1 JOIN SS_V_TA_FAMILIAS F ON 1=1"},
        {false, false, "", "FROM @Admin_V_TA_CAJAS X", "FROM V_TA_CAJAS X"},
        // Programs for which a row does not apply.
        {false, false, "pirca", "FROM V_TA_DEPOSITO D JOIN V_TA_FAMILIAS F",
         "FROM V_TA_DEPOSITO D JOIN SS_V_TA_FAMILIAS F"},
        {false, false, "VENTISCA", "FROM V_TA_DEPOSITO D JOIN V_TA_FAMILIAS F",
         "FROM SS_V_TA_DEPOSITO D JOIN V_TA_FAMILIAS F"},
        // Journal entries: no mapping unless confidentiality is on.
        {false, false, "", "SELECT * FROM MV_ASIENTOS A JOIN @Admin_V_TA_CAJAS C JOIN MA_CUENTAS M ON 1=1",
         "SELECT * FROM MV_ASIENTOS A JOIN V_TA_CAJAS C JOIN MA_CUENTAS M ON 1=1"},
        {false, true, "", "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS M ON 1=1",
         "SELECT * FROM SS_MV_ASIENTOS A JOIN SS_MA_CUENTAS M ON 1=1"},
        // Administrators read the real tables.
        {true, true, "", "SELECT * FROM MA_CUENTAS WHERE X = 1", "SELECT * FROM MA_CUENTAS WHERE X = 1"},
        {true, false, "", "SELECT * FROM @Admin_MA_CUENTAS WHERE X = 1", "SELECT * FROM MA_CUENTAS WHERE X = 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        EXPECT_EQ(Mapea(c), c.esperado);
    }
}
