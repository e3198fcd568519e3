/*
 * Checks that ArmaConsulta turns a lookup request into exact statement text. It is given a
 * field-name reader instead of a database, and can also use a definitions file of fixed-width
 * records written by GeneraConsultas and AgregaDefConsulta. Parameterised cases cover discovery
 * from the reader, definitions records and complete statements, comparing the SQL and the search
 * column byte for byte, so doubled blanks matter. Further tests cover stop cases, a cut-short
 * file, a missing file, and the record layout and encoding.
 */
#include "lookup/armado_consulta.h"
#include "lookup/def_consulta.h"
#include "lookup/genera_consultas.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lookup {
namespace {

// One row of the parameter table; nombre also becomes the test name, so each must be unique and
// usable as a gtest name.
struct CasoArmado {
    const char* nombre;
    QString sql;
    QString campoBusqueda;
    QString where;
    QString sentenciaOpcional;
    bool conArchivo;       // definitions file switched on (the default catalogue plus extra records)
    // Row limit as text; the cases show "", "0", " ", "abc" and "-5" all giving TOP 1000, while
    // "50" gives TOP 50.
    QString topConsArt;
    QString esperada;
    QString campoEsperado;
};

// A reader of field names standing in for the database.
QStringList CamposFijos(const QString& sentencia) {
    // Answers only the exact text "select top 1 * from <table>"; any other table, such as TA_NADA,
    // gets an empty list, which UnreadableTableListsAll expects to end as " * " with an empty
    // ORDER BY.
    if (sentencia == "select top 1 * from TA_CONFIG_RPTS")
        return {"CODIGO", "NOMBRE", "PROYECTO", "CONFIGURACION", "ALMENU"};
    // ID and FECHAHORA_GRABACION are listed here but DiscoverySkipsControlColumns expects only
    // IMPORTE,CODIGO in the statement.
    if (sentencia == "select top 1 * from MV_CON_ID") return {"ID", "CODIGO", "FECHAHORA_GRABACION", "IMPORTE"};
    // Here ID is kept and orders the list, unlike for MV_CON_ID.
    if (sentencia == "select top 1 * from v_mv_mutuales") return {"CODIGO", "ID"};
    // Two descriptive names, DETALLE first and NOMBRE last; the expected statement orders by
    // NOMBRE.
    if (sentencia == "select top 1 * from TA_DOBLE") return {"DETALLE", "CODIGO", "NOMBRE"};
    return {};
}

// Each test gets its own temporary folder, so records appended by one test never reach another.
class ArmadoTest : public ::testing::TestWithParam<CasoArmado> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ruta = dir.filePath("consultas.tsd");
        // The default catalogue goes first, so the four records below follow its eleven.
        GeneraConsultas(ruta);
        // One column only: ARecordOfOneColumnOrNoneStopsTheLookup expects faltaConfigurar for it.
        AgregaDefConsulta(ruta, {"SOLO", "TA_SOLO", "|DESCRIPCION|", ""});
        // No columns at all, the other stop case.
        AgregaDefConsulta(ruta, {"VACIO", "TA_VACIO", "", ""});
        // Carries its own condition, which RecordOwnFilterWins expects to replace the caller's
        // filter.
        AgregaDefConsulta(ruta, {"FILTRO", "TA_FILTRO", "|NOMBRE|CODIGO|", "ACTIVO = 1"});
        // The leading "||" gives an empty first column, which EmptySearchColumnEndsAfterFilter
        // expects as ",A,B" with no ORDER BY.
        AgregaDefConsulta(ruta, {"COMA", "TA_COMA", "||A|B|", ""});
    }
    QTemporaryDir dir;
    QString ruta;
};

TEST_P(ArmadoTest, BuildsTheStatementText) {
    const CasoArmado& c = GetParam();
    PedidoConsulta p;
    p.SQL = c.sql;
    p.CampoBusqueda = c.campoBusqueda;
    p.Where = c.where;
    p.SentenciaOpcional = c.sentenciaOpcional;
    // ruta is always filled in; only this flag differs between the file and no-file cases.
    p.usarMascarasConsultas = c.conArchivo;
    p.rutaMascaraConsultas = ruta;
    p.topConsArt = c.topConsArt;
    const ConsultaArmada r = ArmaConsulta(p, CamposFijos);
    // Every parameter case expects a statement; the stop cases are tested separately below.
    EXPECT_FALSE(r.faltaConfigurar);
    EXPECT_EQ(r.SQL, c.esperada);
    EXPECT_EQ(r.CampoBusqueda, c.campoEsperado);
}

// Example of the filter trace: Where " PROYECTO = 'RP_CAJA'" comes back as "WHERE   ( PROYECTO =
// 'RP_CAJA')  ". V_TA_DEPOSITO gets columns even though CamposFijos returns none for it and the
// file is off.
const CasoArmado kCasos[] = {
    // Discovery: columns in reverse field order, the last descriptive name orders.
    {"Discovery", "TA_CONFIG_RPTS", "", " PROYECTO = 'RP_CAJA'", "", false, "",
     "SELECT TOP 1000 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS WHERE   ( PROYECTO = 'RP_CAJA')  "
     "ORDER BY NOMBRE",
     "NOMBRE"},
    {"DiscoveryWithoutFilter", "TA_CONFIG_RPTS", "", "", "", false, "50",
     "SELECT TOP 50 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS  ORDER BY NOMBRE", "NOMBRE"},
    {"DiscoverySkipsControlColumns", "MV_CON_ID", "", "", "", false, "0",
     "SELECT TOP 1000 IMPORTE,CODIGO FROM MV_CON_ID  ORDER BY CODIGO", "CODIGO"},
    {"DiscoveryKeepsIdOfMutuales", "v_mv_mutuales", "", "", "", false, "",
     "SELECT TOP 1000 ID,CODIGO FROM v_mv_mutuales  ORDER BY ID", "ID"},
    {"LaterDescriptiveNameWins", "TA_DOBLE", "", "", "", false, " ",
     "SELECT TOP 1000 NOMBRE,CODIGO,DETALLE FROM TA_DOBLE  ORDER BY NOMBRE", "NOMBRE"},
    {"UnreadableTableListsAll", "TA_NADA", "", "", "", false, "abc", "SELECT TOP 1000  *  FROM TA_NADA  ORDER BY ", ""},
    {"Deposits", "V_TA_DEPOSITO", "", "", "", false, "",
     "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO", "IDDEPOSITO"},
    {"OptionalStatement", "TA_CONFIG_RPTS", "", "", "SELECT CODIGO FROM TA_CONFIG_RPTS", false, "",
     "SELECT CODIGO FROM TA_CONFIG_RPTS", ""},
    // Definitions file.
    {"RecordWithTableRule", "VT_CLIENTES", "", "", "", true, "",
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
     "RAZON_SOCIAL",
     "RAZON_SOCIAL"},
    {"RecordTakesCallersFilter", "VT_CLIENTES", "", "CODIGO > 10", "", true, "",
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  (CODIGO > 10)  ORDER BY "
     "RAZON_SOCIAL",
     "RAZON_SOCIAL"},
    {"RecordOwnFilterWins", "TA_FILTRO", "", "CODIGO > 10", "", true, "",
     "SELECT TOP 1000 NOMBRE,CODIGO FROM TA_FILTRO  with(nolock)  WHERE ACTIVO = 1 ORDER BY NOMBRE", "NOMBRE"},
    {"Suppliers", "vt_proveedores", "", "", "", true, "",
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL",
     "RAZON_SOCIAL"},
    {"ArticlesReadTheStockView", "V_MA_ARTICULOS", "", "", "", true, "",
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
     "DESCRIPCION"},
    {"CallerNamesSearchColumn", "V_TA_VENDEDORES", "IDVENDEDOR", "", "", true, "",
     "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  ORDER BY IDVENDEDOR", "IDVENDEDOR"},
    {"TableStoredWithBlanks", "V_TA_Tareas", "", "", "", true, "",
     "SELECT TOP 1000 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion", "Descripcion"},
    {"EmptySearchColumnEndsAfterFilter", "TA_COMA", "", "", "", true, "",
     "SELECT TOP 1000 ,A,B FROM TA_COMA with(nolock) ", ""},
    {"NoRecordFallsBackToDiscovery", "TA_CONFIG_RPTS", "", "", "", true, "",
     "SELECT TOP 1000 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS  ORDER BY NOMBRE", "NOMBRE"},
    {"NegativeLimitUsesTheDefault", "TA_CONFIG_RPTS", "", "", "", false, "-5",
     "SELECT TOP 1000 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS  ORDER BY NOMBRE", "NOMBRE"},
    // Complete statements.
    {"CompleteStatementKeptWhole", "SELECT * FROM V_MA_ARTICULOS", "", "", "", true, "50",
     "SELECT * FROM VT_MA_ARTICULOS", ""},
    {"CompleteStatementGetsWhere", "select CODIGO from TA_CAJAS", "", "CODIGO > 1", "", false, "",
     "select CODIGO from TA_CAJAS WHERE  (CODIGO > 1) ", ""},
    {"CompleteStatementKeepsCallersWhereWord", "select CODIGO from TA_CAJAS", "", "WHERE CODIGO > 1", "", false, "",
     "select CODIGO from TA_CAJAS (WHERE CODIGO > 1) ", ""},
    {"OneCharacterFilterNotBracketed", "select X from T", "", "1", "", false, "", "select X from T WHERE 1", ""},
    {"BracketedFilterKept", "select X from T", "", "(A=1)", "", false, "", "select X from T WHERE (A=1)", ""},
};

// The name generator returns nombre, so failures report the case by name instead of its index.
INSTANTIATE_TEST_SUITE_P(Casos, ArmadoTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoArmado>& caso) { return std::string(caso.param.nombre); });

TEST_F(ArmadoTest, ARecordOfOneColumnOrNoneStopsTheLookup) {
    // Both tables exist in CamposFijos only as unknowns, so the stop has to come from their
    // records.
    for (const QString tabla : {"TA_SOLO", "TA_VACIO"}) {
        PedidoConsulta p;
        p.SQL = tabla;
        p.usarMascarasConsultas = true;
        p.rutaMascaraConsultas = ruta;
        EXPECT_TRUE(ArmaConsulta(p, CamposFijos).faltaConfigurar) << tabla.toStdString();
    }
}

TEST_F(ArmadoTest, ARecordCutShortCountsAsMissing) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // A whole record is LargoDefConsulta bytes; appending only a prefix leaves the file ending in
    // a partial record for TA_CONFIG_RPTS.
    const QByteArray entero = RegistroDefConsulta({"CORTADO", "TA_CONFIG_RPTS", "|NOMBRE|CODIGO|", "ACTIVO = 1"});
    f.write(entero.left(705));  // cut inside its filter: "ACTIV"
    f.close();
    PedidoConsulta p;
    p.SQL = "TA_CONFIG_RPTS";
    p.usarMascarasConsultas = true;
    p.rutaMascaraConsultas = ruta;
    // The partial record is not used, so the result is the same as plain discovery.
    EXPECT_EQ(ArmaConsulta(p, CamposFijos).SQL,
              "SELECT TOP 1000 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS  ORDER BY NOMBRE");
    // A failed lookup of the cut record does not hide the complete records written before it.
    EXPECT_FALSE(BuscaDefConsulta(ruta, "TA_CONFIG_RPTS").has_value());
    EXPECT_TRUE(BuscaDefConsulta(ruta, "TA_FILTRO").has_value());
}

TEST(ArmadoSinArchivo, AMissingDefinitionsFileFallsBackToDiscovery) {
    PedidoConsulta p;
    p.SQL = "TA_CONFIG_RPTS";
    p.usarMascarasConsultas = true;
    p.rutaMascaraConsultas = "/nonexistent/consultas.tsd";
    const ConsultaArmada r = ArmaConsulta(p, CamposFijos);
    // The path cannot be opened, yet the lookup still builds the discovered statement instead of
    // stopping.
    EXPECT_EQ(r.SQL, "SELECT TOP 1000 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS  ORDER BY NOMBRE");
}

// Layout checked below: title at 0–99, table at 100–199, columns at 200–699, condition at
// 700–1199, all space-padded, then CRLF at 1200, making 1202 bytes; 11 records give 13222.
TEST(Catalogo, DefaultCatalogueIsElevenRecordsOfFixedBytes) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.tsd");
    GeneraConsultas(ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 13222);
    const QByteArray primero = bytes.left(1202);
    EXPECT_EQ(primero.left(100), QByteArray("ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(primero.mid(100, 100), QByteArray("V_MA_ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(primero.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|").leftJustified(500, ' '));
    EXPECT_EQ(primero.mid(700, 500), QByteArray(500, ' '));
    EXPECT_EQ(primero.mid(1200), QByteArray("\r\n"));
    // The ninth record starts at 8 × 1202 = 9616; its table name keeps its mixed case.
    const QByteArray noveno = bytes.mid(8 * 1202, 1202);
    EXPECT_EQ(noveno.mid(100, 100), QByteArray("V_TA_Tareas").leftJustified(100, ' '));
    const QByteArray ultimo = bytes.mid(10 * 1202, 1202);
    EXPECT_EQ(ultimo.left(100).trimmed(), QByteArray("DEPOSITO"));
    EXPECT_EQ(ultimo.mid(200, 500).trimmed(), QByteArray("|Descripcion|IdDeposito|"));

    // A second run appends; the first record of each table is still the one found.
    AgregaDefConsulta(ruta, {"OTRO", "VT_CLIENTES", "|X|Y|", ""});
    GeneraConsultas(ruta);
    // 11 + 1 + 11 = 23 records: the second run appends rather than rewrites.
    EXPECT_EQ(QFileInfo(ruta).size(), 23 * 1202);
    // The blanks and lower case in the name still find VT_CLIENTES, and the earlier catalogue
    // record wins over the later "OTRO".
    EXPECT_EQ(BuscaDefConsulta(ruta, " vt_clientes ")->Titulo.trimmed(), "CLIENTES");
}

TEST(Catalogo, RecordsAreWindows1252AndFieldsAreCut) {
    // The 600-character column list must come back cut to its 500-byte slot.
    const QByteArray r = RegistroDefConsulta({"Artículos", "T", QString(600, 'c'), "Ñ = 1"});
    ASSERT_EQ(r.size(), LargoDefConsulta);
    // In "Artículos" byte 3 is "í", which Windows-1252 stores as the single byte 0xED.
    EXPECT_EQ(static_cast<unsigned char>(r[3]), 0xED);  // í
    EXPECT_EQ(r.mid(200, 500), QByteArray(500, 'c'));
    const DefConsulta d = LeeRegistroDefConsulta(r);
    EXPECT_EQ(d.Titulo.trimmed(), "Artículos");
    EXPECT_EQ(TextoDeRegistro(d.Condicion), "Ñ = 1");
    // NUL bytes of a stored name read as character 255.
    QByteArray conNul = r;
    // Byte 101 is the second character of the table field.
    conNul[101] = '\0';
    EXPECT_EQ(TextoDeRegistro(LeeRegistroDefConsulta(conNul).Tabla), QString("T") + QChar(0xFF));
}

}  // namespace
}  // namespace lookup
