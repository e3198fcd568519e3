#include "db/db_dll.h"
#include "db_test_support.h"

#include "platform/dialogs/scripted_dialogs.h"

#include <gtest/gtest.h>

using plat::Variant;

namespace {

class TableLookups : public dbtest::CapaSobreBase {
protected:
    QStringList Esquema() const override {
        return {
            "CREATE TABLE TA_CONFIG_RPTS (CODIGO varchar(4), NOMBRE varchar(40), PROYECTO varchar(10))",
            "CREATE TABLE V_MA_ARTICULOS (idarticulo varchar(10), activo int)",
            "CREATE TABLE T (C int, ACTIVO int, FECHA datetime)",
            "CREATE TABLE TA_USUARIOS (nombre varchar(20), Administrador varchar(5), FECHA datetime)",
            "CREATE TABLE MA_CUENTAS (CODIGO int)",
            "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO < 100",
        };
    }
    void Ejecuta(const QStringList& s) { dbtest::BaseTemporal::Ejecuta(capa, s); }
};

}  // namespace

TEST_F(TableLookups, BuscaMaximoOfCodes) {
    const Variant vacio = capa.BuscaMaximo("TA_CONFIG_RPTS", "CODIGO");
    EXPECT_EQ(vacio.type(), Variant::Type::Double);
    EXPECT_EQ(vacio.toDouble(), 0);
    EXPECT_EQ(enviadas->last(), "SELECT MAX(CODIGO) AS MAYOR FROM TA_CONFIG_RPTS");

    Ejecuta({"INSERT INTO TA_CONFIG_RPTS VALUES ('0001', 'a', 'RP_CAJA')",
             "INSERT INTO TA_CONFIG_RPTS VALUES ('0012', 'b', 'RP_CAJA')"});
    EXPECT_EQ(capa.BuscaMaximo("TA_CONFIG_RPTS", "CODIGO").toDouble(), 12);
}

TEST_F(TableLookups, BuscaMaximoLeavesOutArticleCodesStartingWithZero) {
    // " 1500" sorts below "0999": the first maximum starts with "0".
    Ejecuta({"INSERT INTO V_MA_ARTICULOS VALUES ('0999', 1)", "INSERT INTO V_MA_ARTICULOS VALUES (' 1500', 1)",
             "INSERT INTO V_MA_ARTICULOS VALUES ('0555', 0)"});
    struct Caso {
        Variant condicion;
        QString condicionDespues, segunda;
    };
    const Caso casos[] = {
        {Variant(), " substring(ltrim(idarticulo),1,1)<>'0'",
         "SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE substring(ltrim(idarticulo),1,1)<>'0'"},
        {Variant("activo = 1"), "activo = 1 and substring(ltrim(idarticulo),1,1)<>'0'",
         "SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE activo = 1 and substring(ltrim(idarticulo),1,1)<>'0'"},
    };
    for (const Caso& c : casos) {
        Variant condicion = c.condicion;
        enviadas->clear();
        EXPECT_EQ(capa.BuscaMaximo("V_MA_ARTICULOS", "idarticulo", Variant(), condicion).toDouble(), 1500);
        EXPECT_EQ(condicion.text(), c.condicionDespues);
        ASSERT_EQ(enviadas->size(), 2);
        EXPECT_EQ(enviadas->at(1), c.segunda);
    }
}

TEST_F(TableLookups, BuscaMaximoOfADateIsTheValueItself) {
    EXPECT_EQ(capa.BuscaMaximo("T", "FECHA", Variant(7)).text(), "");
    Ejecuta({"INSERT INTO T VALUES (1, 1, '2026-02-01')"});
    const Variant fecha = capa.BuscaMaximo("T", "FECHA", Variant(7));
    EXPECT_NE(fecha.type(), Variant::Type::Double);
    EXPECT_EQ(fecha.toDate().date(), QDate(2026, 2, 1));
}

TEST_F(TableLookups, BuscaMinimoAndBuscaUltimoCodigo) {
    Ejecuta({"INSERT INTO T VALUES (5, 1, NULL)", "INSERT INTO T VALUES (3, 0, NULL)", "INSERT INTO T VALUES (8, 1, NULL)"});
    EXPECT_EQ(capa.BuscaMinimo("T", "C", Variant(), Variant("ACTIVO = 1")).toDouble(), 5);
    EXPECT_EQ(enviadas->last(), "SELECT MIN(C) AS MENOR FROM T  with(nolock)  WHERE ACTIVO = 1");
    EXPECT_EQ(capa.BuscaUltimoCodigo("T", "C", Variant(8), "   ").toDouble(), 8);
    EXPECT_EQ(enviadas->last(), "SELECT MAX(C) AS MAYOR FROM T");
    EXPECT_EQ(capa.BuscaUltimoCodigo("T", "C", Variant(8), " ACTIVO = 0").toDouble(), 3);
    EXPECT_EQ(enviadas->last(), "SELECT MAX(C) AS MAYOR FROM T WHERE  ACTIVO = 0");
}

TEST_F(TableLookups, MaximumAndMinimumRaiseTheirFailures) {
    EXPECT_THROW(capa.BuscaMaximo("NO_EXISTE", "C"), plat::RuntimeError);
    EXPECT_THROW(capa.BuscaMinimo("T", "NO_EXISTE"), plat::RuntimeError);
    EXPECT_THROW(capa.BuscaUltimoCodigo("NO_EXISTE", "C"), plat::RuntimeError);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(TableLookups, ExistenceTests) {
    Ejecuta({"INSERT INTO TA_CONFIG_RPTS VALUES ('  12', 'Doce', 'RP_CAJA')", "INSERT INTO T VALUES (12, 1, NULL)",
             "INSERT INTO MA_CUENTAS VALUES (1)", "INSERT INTO MA_CUENTAS VALUES (300)"});
    enum Fn { top, st };  // ExisteEnTabla, ExisteEnTablaST
    struct Caso {
        Fn fn;
        QString tabla, valor, campo;
        Variant tipo;
        QString condicion, enviada;
        bool existe;
    };
    const Caso casos[] = {
        {top, "TA_CONFIG_RPTS", " 12 ", "Codigo", Variant(8), "",
         "SELECT TOP 1  * FROM TA_CONFIG_RPTS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='12'", true},
        {st, "TA_CONFIG_RPTS", " 12 ", "Codigo", Variant(8), "",
         "SELECT * FROM TA_CONFIG_RPTS with(nolock)   WHERE Codigo =' 12 '", false},
        {st, "TA_CONFIG_RPTS", "  12", "Codigo", Variant(8), "",
         "SELECT * FROM TA_CONFIG_RPTS with(nolock)   WHERE Codigo ='  12'", true},
        {top, "T", "12abc", "C", Variant(3), "", "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 12 ", true},
        {st, "T", "13", "C", Variant("5"), "", "SELECT * FROM T with(nolock)   WHERE C = 13 ", false},
        {top, "T", "12", "C", Variant(11), "", "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 12 ", true},
        // A type that is no whole code is none of the codes: the value as it is.
        {top, "T", "12.0", "C", Variant(3.5), "", "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 12.0 ", true},
        {top, "TA_CONFIG_RPTS", "12", "CODIGO", Variant(8), " CODIGO = '  12' AND PROYECTO = 'RP_CAJA'",
         "SELECT TOP 1 * FROM TA_CONFIG_RPTS with(nolock)  WHERE  CODIGO = '  12' AND PROYECTO = 'RP_CAJA'", true},
        {st, "TA_CONFIG_RPTS", "", "Codigo", Variant(8), " WHERE PROYECTO = 'OTRO'",
         "SELECT * FROM TA_CONFIG_RPTS with(nolock)    WHERE PROYECTO = 'OTRO'", false},
        // Synonyms apply to ExisteEnTabla only.
        {top, "MA_CUENTAS", "300", "CODIGO", Variant(3), "",
         "SELECT TOP 1 * FROM SS_MA_CUENTAS with(nolock)  WHERE CODIGO = 300 ", false},
        {st, "MA_CUENTAS", "300", "CODIGO", Variant(3), "",
         "SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO = 300 ", true},
        // A value cannot break out of its apostrophes.
        {top, "TA_CONFIG_RPTS", "x' OR '1'='1", "Codigo", Variant(8), "",
         "SELECT TOP 1  * FROM TA_CONFIG_RPTS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='x'' OR ''1''=''1'", false},
        {st, "TA_CONFIG_RPTS", "x' OR '1'='1", "Codigo", Variant(8), "",
         "SELECT * FROM TA_CONFIG_RPTS with(nolock)   WHERE Codigo ='x'' OR ''1''=''1'", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.enviada.toStdString());
        const bool existe = c.fn == top ? capa.ExisteEnTabla(c.tabla, c.valor, c.campo, nullptr, c.tipo, c.condicion, true)
                                        : capa.ExisteEnTablaST(c.tabla, c.valor, c.campo, nullptr, c.tipo, c.condicion, true);
        EXPECT_EQ(existe, c.existe);
        EXPECT_EQ(enviadas->last(), c.enviada);
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(TableLookups, ExistenceWithTheCallersRecordset) {
    Ejecuta({"INSERT INTO TA_CONFIG_RPTS VALUES ('  12', 'Doce', 'RP_CAJA')"});
    std::shared_ptr<plat::Recordset> rs;
    capa.AbrirRecordset("SELECT 1 AS A", rs, nullptr, plat::adOpenKeyset, plat::adLockOptimistic);
    ASSERT_EQ(rs->State(), plat::adStateOpen);

    EXPECT_TRUE(capa.ExisteEnTabla("TA_CONFIG_RPTS", "12", "CODIGO", rs, Variant(8), "", false));
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    EXPECT_EQ(rs->CursorType(), plat::adOpenKeyset);
    EXPECT_EQ(rs->LockType(), plat::adLockOptimistic);
    EXPECT_EQ(rs->Fields("NOMBRE").Value().text(), "Doce");

    EXPECT_TRUE(capa.ExisteEnTablaST("TA_CONFIG_RPTS", "  12", "CODIGO", rs, Variant(8), "", true));
    EXPECT_EQ(rs->CursorType(), plat::adOpenForwardOnly);
    EXPECT_EQ(rs->LockType(), plat::adLockReadOnly);
    EXPECT_EQ(rs->Fields("NOMBRE").Value().text(), "Doce");

    EXPECT_FALSE(capa.ExisteEnTabla("TA_CONFIG_RPTS", "99", "CODIGO", rs));
    EXPECT_EQ(rs->State(), plat::adStateOpen);
}

TEST_F(TableLookups, ExistenceFailureAsksTheOperator) {
    dialogs.answerMessage(plat::mb::Retry).answerMessage(plat::mb::Abort);
    EXPECT_FALSE(capa.ExisteEnTabla("NO_EXISTE", "1"));
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].title, "Aviso al Operador");
    EXPECT_EQ(dialogs.prompts()[0].style, plat::mb::AbortRetryIgnore + plat::mb::Critical);
    EXPECT_FALSE(dialogs.prompts()[0].text.isEmpty());
    EXPECT_EQ(enviadas->size(), 2);  // Retry ran the statement again

    dialogs.clearPrompts();
    dialogs.answerMessage(plat::mb::Ignore);
    EXPECT_FALSE(capa.ExisteEnTablaST("NO_EXISTE", "1"));
    EXPECT_EQ(dialogs.prompts().size(), 1u);
}

TEST_F(TableLookups, DatosTabla) {
    Ejecuta({"INSERT INTO TA_USUARIOS VALUES ('sa', '1', '2026-02-01')",
             "INSERT INTO TA_USUARIOS VALUES ('pepe', NULL, NULL)"});
    struct Caso {
        QString valor, devuelto, campo;
        Variant tipo;
        QString condicion;
        bool usaTrim;
        QString enviada, esperado;
    };
    const Caso casos[] = {
        {" sa ", "Administrador", "nombre", Variant(8), "", true,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='sa' ", "1"},
        {"sa", "Administrador", "nombre", Variant(8), "Administrador = '1'", false,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE nombre ='sa'  AND Administrador = '1'", "1"},
        {"pepe", "Administrador", "nombre", Variant(8), "", true,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='pepe' ", ""},
        {"nadie", "Administrador", "nombre", Variant(8), "", true,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='nadie' ", ""},
        {"o'neil", "Administrador", "nombre", Variant(8), "", true,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='o''neil' ", ""},
        {" 01/02/2026 ", "nombre", "FECHA", Variant(7), "", true,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE FECHA = #01/02/2026# ", "sa"},
        {"1x", "nombre", "Administrador", Variant(3), "", true,
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE Administrador = 1", "sa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.enviada.toStdString());
        const Variant v = capa.DatosTabla("TA_USUARIOS", c.valor, c.devuelto, c.campo, c.tipo, c.condicion, c.usaTrim);
        EXPECT_EQ(v.type(), Variant::Type::Text);
        EXPECT_EQ(v.text(), c.esperado);
        EXPECT_EQ(enviadas->last(), c.enviada);
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(TableLookups, DatosTablaOnALayerThatIsNotOpen) {
    capa.gOpenFlag = false;
    EXPECT_TRUE(capa.DatosTabla("TA_USUARIOS", "sa", "Administrador", "nombre").isEmpty());
    EXPECT_TRUE(enviadas->isEmpty());
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(TableLookups, DatosTablaFailures) {
    Ejecuta({"INSERT INTO TA_USUARIOS VALUES ('sa', '1', NULL)"});
    const Variant ignorado = capa.DatosTabla("TA_USUARIOS", "sa", "NO_EXISTE", "nombre", Variant(8), "", true, true);
    EXPECT_EQ(ignorado.type(), Variant::Type::Text);
    EXPECT_EQ(ignorado.text(), "");
    EXPECT_TRUE(dialogs.prompts().empty());

    dialogs.answerMessage(plat::mb::Abort);
    capa.DatosTabla("TA_USUARIOS", "sa", "NO_EXISTE", "nombre");
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].title, "Aviso al Operador");
}
