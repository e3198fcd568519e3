/*
 * Tests the configuration-key readers against the embedded database that BaseGlobalTest prepares.
 * Cfg reads one key's value and auxiliary value, GrabaCfgTS and CfgTS write and read the
 * statistics database, CargaCfgSistema fills the program's globals at start-up, and
 * CfgEnUnaLectura reads several keys in one statement for as long as it lives. Rows are seeded
 * with the Clave helper before each reading. A statement sink installed on the connection records
 * every SQL text sent, so tests can count round trips and check their exact shape. Operator
 * answers are scripted through dialogos, and prompts() shows what the operator would have seen.
 */
#include "global/configuracion.h"

#include "base_global.h"

namespace global {
namespace {

using globaltest::BaseGlobalTest;

// Every test of this fixture starts with the main database connected. EstadisticasTest builds on
// that before it opens its second file.
class ConfiguracionTest : public BaseGlobalTest {
protected:
    void SetUp() override {
        BaseGlobalTest::SetUp();
        Conecta();
    }
    // The marker "<NULL>" becomes an unquoted SQL NULL, and any other text is put between quotes.
    // The auxiliary value defaults to the marker, so Clave("K", "v") stores VALORAUX as NULL.
    void Clave(const QString& clave, const QString& valor, const QString& aux = "<NULL>") {
        auto literal = [](const QString& v) { return v == "<NULL>" ? QString("NULL") : "'" + v + "'"; };
        Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('" + clave + "', " + literal(valor) +
                ", " + literal(aux) + ")");
    }
};

TEST_F(ConfiguracionTest, CfgLeeValorYAuxiliar) {
    Clave("TituloClientes", "Clientes", "aux 1");
    Clave("NULO", "<NULL>");
    QString aux = "previo";
    // The key is trimmed before the lookup, so "  TituloClientes " finds the row. The value read
    // replaces whatever aux held.
    EXPECT_EQ(Cfg("  TituloClientes ", aux), "Clientes");
    EXPECT_EQ(aux, "aux 1");
    // A NULL value reads as the empty string and also clears aux.
    EXPECT_EQ(Cfg("NULO", aux), "");
    EXPECT_EQ(aux, "");
    aux = "previo";
    // A missing key gives a single blank, unlike the empty string of a NULL value. It still clears
    // aux, so "previo" does not survive.
    EXPECT_EQ(Cfg("NoExiste", aux), " ");
    EXPECT_EQ(aux, "");
    // THEME is not inserted by this test, so its "1" comes from the rows the base fixture's
    // database already holds.
    EXPECT_EQ(Cfg("THEME"), "1");
    EXPECT_EQ(gTablaCfg, "TA_CONFIGURACION");
    EXPECT_EQ(Cfg("O'Brien"), " ");  // the apostrophe does not break the statement
    // None of these readings, the missing keys included, raises an operator dialog.
    EXPECT_TRUE(dialogos.prompts().empty());
}

// With gOpenFlag false, Cfg answers "" without sending anything. Unlike a missing key, it leaves
// aux as it was.
TEST_F(ConfiguracionTest, CfgSinConexionNoConsulta) {
    QStringList enviadas;
    db::DB().gCnn()->setStatementSink([&](const QString& s) { enviadas << s; });
    db::DB().gOpenFlag = false;
    QString aux = "previo";
    EXPECT_EQ(Cfg("TituloClientes", aux), "");
    EXPECT_EQ(aux, "previo");
    EXPECT_TRUE(enviadas.isEmpty());
}

// The key is sent in upper case, so "[fecha desde]" finds the row stored as "[FECHA DESDE]".
TEST_F(ConfiguracionTest, FechasEnMayusculas) {
    Clave("[FECHA DESDE]", "01/01/2026");
    QStringList enviadas;
    db::DB().gCnn()->setStatementSink([&](const QString& s) { enviadas << s; });
    EXPECT_EQ(Cfg("[fecha desde]"), "01/01/2026");
    ASSERT_FALSE(enviadas.isEmpty());
    // The exact text is checked, including the lock hint and the doubled blank before WHERE. A
    // change to either breaks this test.
    EXPECT_TRUE(enviadas.last().contains("FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA DESDE]'"))
        << enviadas.last().toStdString();
}

// A failing read asks the operator once; "Reintentar" gives up like any answer but "Ignorar".
TEST_F(ConfiguracionTest, CfgConFallaAvisaYNoReintenta) {
    // Dropping the table makes every reading of a key fail.
    Ejecuta("DROP TABLE TA_CONFIGURACION");
    // The layer's own dialog for the failed query, then the module's.
    dialogos.answerMessage(plat::mb::Abort).answerMessage(plat::mb::Retry);
    // The first answer, Abort, goes to the layer's dialog and Retry goes to the module's. Cfg then
    // returns "" without a second attempt.
    EXPECT_EQ(Cfg("TituloClientes"), "");
    ASSERT_EQ(dialogos.prompts().size(), 2u);
    // Only the second prompt is the module's own. Its title and style are what the operator sees
    // for a failed key.
    EXPECT_TRUE(dialogos.prompts()[1].title.endsWith(" - Cfg Aviso al operador!!! - 2 "))
        << dialogos.prompts()[1].title.toStdString();
    EXPECT_EQ(dialogos.prompts()[1].style, 18);
}

// The statistics database is the same schema in a second file.
class EstadisticasTest : public ConfiguracionTest {
protected:
    // Creates a second database file and opens it through gDBEstadisticas. It then keeps a direct
    // connection of its own to that file, so FilaEst can check rows without going through the
    // layer under test.
    void SetUp() override {
        ConfiguracionTest::SetUp();
        const QString archivo = testsupport::CreateSuiteDatabase(carpeta.path(), "ED_GKRWLDRFBMCZ.db");
        db::DB_Dll& est = gDBEstadisticas();
        est.gServidor = "SQLITE";
        est.gDBName = archivo;
        est.gUsuario = "ED_GKRWLDRFBMCZ";
        est.OpenServerADODB(false, 3, QString(), true, false);
        // Stops the test here if the statistics layer could not open, because every later check
        // would fail for that reason alone.
        ASSERT_TRUE(est.gOpenFlag);
        estadisticas = testsupport::OpenSuiteConnection(archivo);
        // gTablaCfg is a global that CargaCfgSistema rewrites, as CargaCfgSistemaAplicaLasReglas
        // shows, so it is set back here.
        gTablaCfg = "TA_CONFIGURACION";
    }
    // Returns the five columns of the row as text, with "<NULL>" for NULL, or nullopt when no row
    // has that key.
    std::optional<QStringList> FilaEst(const QString& clave) {
        auto rs = estadisticas->Execute(
            "SELECT CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
        if (rs->Eof()) return std::nullopt;
        QStringList fila;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const plat::Variant v = rs->Fields(i).Value();
            fila << (v.isNull() ? QString("<NULL>") : v.text());
        }
        return fila;
    }
    std::shared_ptr<plat::Connection> estadisticas;
};

TEST_F(EstadisticasTest, GrabaCfgTSAgregaYActualiza) {
    // The key is trimmed and upper-cased, and the value and auxiliary are trimmed because the
    // fourth argument is true. The group and the last flag land in GRUPO and POLITICANEGOCIO.
    GrabaCfgTS(" timeout ", plat::Variant(" 90 "), " x ", true, "BaseDeDatos", true);
    auto fila = FilaEst("TIMEOUT");
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->at(0), "TIMEOUT");
    EXPECT_EQ(fila->at(1), "90");
    EXPECT_EQ(fila->at(2), "x");
    EXPECT_EQ(fila->at(3), "BaseDeDatos");
    EXPECT_TRUE(plat::Variant(fila->at(4)).toBool());
    // CfgTS finds the key stored as TIMEOUT whatever its case.
    EXPECT_EQ(CfgTS("TimeOut"), "90");

    // The row is updated, an empty auxiliary value leaves the stored one, no trim keeps blanks.
    GrabaCfgTS("TIMEOUT", plat::Variant(" 120"), "", false, "G2", false);
    fila = FilaEst("TIMEOUT");
    ASSERT_TRUE(fila.has_value());
    // With the fourth argument false, the value keeps its leading blank.
    EXPECT_EQ(fila->at(1), " 120");
    EXPECT_EQ(fila->at(2), "x");
    EXPECT_EQ(fila->at(3), "G2");
    EXPECT_FALSE(plat::Variant(fila->at(4)).toBool());
    auto cuenta = estadisticas->Execute("SELECT COUNT(*) FROM TA_CONFIGURACION");
    // One row after two writes: the second write updated the row instead of adding one.
    EXPECT_EQ(cuenta->Fields(0).Value().toInteger(), 1);
    // Nothing reached the main database.
    EXPECT_FALSE(Fila("SELECT * FROM TA_CONFIGURACION").has_value());
}

// Every key of the system configuration with its rule.
TEST_F(ConfiguracionTest, CargaCfgSistemaAplicaLasReglas) {
    // Values carry stray blanks and mixed case on purpose. Each key applies its own rule, as the
    // expectations below show.
    const std::pair<const char*, const char*> filas[] = {
        {"MostrarStockenConsultas", "si"}, {"TituloClientes", " Clientes "}, {"UsaConsultaLike", " SI"},
        {"CantidadDecimales", " 2 "},      {"CantidadDecimalesVentas", "3"}, {"SS_CONFIDENCIALIDAD", "SI"},
        {"UsaFacturaProforma", "SI"},      {"PERIODO", "7"},                 {"RazonSocialPorUneg", " si "},
        {"CFondo", "0"},                   {"CLetra", "255"},                {"V_ModificaCPrecio", "S"},
        {"C_ModificaCPrecio", "no"},       {"MAD_TIRAS", " T "},             {"MaxDto", " 12.5"},
        {"CONDIVAEMPRESA", "0"},           {"CONDIVA", "3"},                 {"Top_Default", " 500"},
        {"UTILIZARFECHADIA", "SI"},
    };
    for (const auto& [clave, valor] : filas) Clave(clave, valor);
    // The logged-in user's row gives the business unit with leading blanks and verproforma 0.
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, verproforma) VALUES ('sa', '   7', 0)");
    gUsuarioLogeado = "sa";
    gUNegocio.clear();
    // Confidentiality is cleared first so that the true set from SS_CONFIDENCIALIDAD is visible.
    // It is cleared again at the end so it does not reach later tests.
    db::DB_Dll::SetConfidencialidad(false);

    CargaCfgSistema("/app/");

    // CargaCfgSistema leaves the table name in lower case.
    EXPECT_EQ(gTablaCfg, "ta_configuracion");
    EXPECT_TRUE(gMostrarStockenConsultas);
    EXPECT_EQ(gTituloClientes, "Clientes");
    EXPECT_EQ(gTituloProveedores, "");  // missing key
    EXPECT_EQ(gArchivoTareas, "/app/TSDOCTareas.tsd");
    // " SI" with a leading blank gives false, while "si" and " si " give true for other keys. So
    // this key is compared untrimmed, and the comparison ignores case.
    EXPECT_FALSE(gUsaConsultaLike);
    // The raw text is kept because no sales program is listed.
    // ProgramaDeVentasTomaLosDecimalesDeVentas covers the other case.
    EXPECT_EQ(gCantidadDecimales, " 2 ");  // not a sales program
    EXPECT_TRUE(gSS_CONFIDENCIALIDAD);
    EXPECT_TRUE(db::DB_Dll::Confidencialidad());
    // The key says SI, but the user's verproforma 0 turns it off.
    EXPECT_FALSE(gUsaFacturaProforma);  // the user's row says no
    EXPECT_EQ(gUNegocio, "   7");
    EXPECT_EQ(gPERIODO, 7);
    EXPECT_TRUE(gRazonSocialPorUneg);
    // CFondo "0" falls back to 0xFFFF00, while CLetra keeps its 255.
    EXPECT_EQ(gColorFondo, 0xFFFF00);
    EXPECT_EQ(gColorLetra, 255);
    EXPECT_TRUE(gModuloOrdenDeTrabajo);  // missing key
    // "S" counts as yes and "no" as no.
    EXPECT_TRUE(gV_ModificaCPrecio);
    EXPECT_FALSE(gC_ModificaCPrecio);
    EXPECT_FALSE(gMADERERA);  // missing key
    EXPECT_EQ(gMAD_TIRAS, "T");
    // " 12.5" is held in ten-thousandths: 12.5 × 10000 = 125000.
    EXPECT_EQ(gMaxDto.currencyTenThousandths(), 125000);
    // CONDIVAEMPRESA "0" is replaced by CONDIVA's 3.
    EXPECT_EQ(gCONDIVAEMPRESA, 3);
    EXPECT_EQ(gTop_Default, " 500");
    EXPECT_TRUE(gUTILIZARFECHADIA);
    EXPECT_FALSE(gSS_BloqueoActivo);
    db::DB_Dll::SetConfidencialidad(false);
}

// With no keys and no matching user, the defaults apply. The business unit is padded like the
// stored one, "   1".
TEST_F(ConfiguracionTest, CargaCfgSistemaSinClavesNiUsuario) {
    gUsuarioLogeado = "nadie";
    gUNegocio.clear();
    CargaCfgSistema("/app/");
    EXPECT_EQ(gUNegocio, "   1");
    EXPECT_EQ(gCONDIVAEMPRESA, 1);
    EXPECT_EQ(gTop_Default, "1000");
    EXPECT_EQ(gColorFondo, 0xFFFF00);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_FALSE(gMostrarStockenConsultas);
    EXPECT_FALSE(gPideClave_StockNeg);
    EXPECT_EQ(gPERIODO, 0);
}

// The start-up reads its keys in one statement; a key that is not in the
// list is still read on its own afterwards.
TEST_F(ConfiguracionTest, CargaCfgSistemaLeeLasClavesEnUnaSentencia) {
    Clave("PERIODO", "9");
    Clave("TituloProveedores", " Proveedores ");
    QStringList enviadas;
    db::DB().gCnn()->setStatementSink([&](const QString& s) {
        if (s.contains("TA_CONFIGURACION", Qt::CaseInsensitive)) enviadas << s;
    });
    CargaCfgSistema("/app/");
    // The sink keeps only statements naming the table, so exactly one reading of the configuration
    // went out during start-up.
    ASSERT_EQ(enviadas.size(), 1) << enviadas.join("\n").toStdString();
    EXPECT_TRUE(enviadas[0].contains("WHERE CLAVE IN ('CONDIVA', 'MostrarStockenConsultas', ")) << enviadas[0].toStdString();
    EXPECT_TRUE(enviadas[0].endsWith(", 'Top_Default')")) << enviadas[0].toStdString();
    EXPECT_EQ(gPERIODO, 9);
    EXPECT_EQ(gTituloProveedores, "Proveedores");
    // The reading after start-up is a new statement. The sink's count rises to 2, showing the
    // batch read is not kept.
    EXPECT_EQ(Cfg("PERIODO"), "9");  // read again, not kept from the start-up
    EXPECT_EQ(enviadas.size(), 2);
}

// A handful of keys read in a row (the lookup engine's): one statement, the
// same answers as read alone; an object made meanwhile leaves the first
// reading in force; once it ends every key is read again.
TEST_F(ConfiguracionTest, CfgEnUnaLecturaLeeLasClavesDeUnaVez) {
    Clave("Stk_Nivel1", "5", "a");
    QStringList lecturas;
    db::DB().gCnn()->setStatementSink([&](const QString& s) {
        if (s.startsWith("SELECT") && s.contains("TA_CONFIGURACION", Qt::CaseInsensitive)) lecturas << s;
    });
    {
        // The constructor sends one IN statement at once and doubles the apostrophe in "O'Brien".
        const CfgEnUnaLectura lectura({"Stk_Nivel1", "Falta", "O'Brien"});
        ASSERT_EQ(lecturas.size(), 1);
        EXPECT_TRUE(lecturas[0].contains("WHERE CLAVE IN ('Stk_Nivel1', 'Falta', 'O''Brien')")) << lecturas[0].toStdString();
        QString aux;
        // Batched keys are still matched after trimming and without case, and the auxiliary value
        // comes from the same reading.
        EXPECT_EQ(Cfg(" stk_nivel1 ", aux), "5");
        EXPECT_EQ(aux, "a");
        EXPECT_EQ(Cfg("Falta", aux), " ");
        EXPECT_EQ(aux, "");
        EXPECT_EQ(Cfg("O'Brien"), " ");
        EXPECT_EQ(lecturas.size(), 1);
        // THEME is outside the batch, so it costs one statement of its own.
        EXPECT_EQ(Cfg("THEME"), "1");  // not among the keys: read alone
        EXPECT_EQ(lecturas.size(), 2);
        {
            // The inner object sends nothing and does not replace the outer reading; the count is
            // still 2 when the block ends.
            const CfgEnUnaLectura interior({"Otra"});
            EXPECT_EQ(Cfg("Stk_Nivel1"), "5");
        }
        // The update is not seen while the outer object lives.
        Ejecuta("UPDATE TA_CONFIGURACION SET VALOR = '6' WHERE CLAVE = 'Stk_Nivel1'");
        EXPECT_EQ(Cfg("Stk_Nivel1"), "5");
        EXPECT_EQ(lecturas.size(), 2);
    }
    // Once the object is gone, the key is read again and shows the new value.
    EXPECT_EQ(Cfg("Stk_Nivel1"), "6");
    EXPECT_EQ(lecturas.size(), 3);
}

// When the one statement fails the keys are read one by one, each reporting
// its own failure: the failed statement adds no message of its own.
TEST_F(ConfiguracionTest, CargaCfgSistemaSinTablaAvisaPorClave) {
    // Every key then reports its own failure, and the second prompt is Cfg's.
    Ejecuta("DROP TABLE TA_CONFIGURACION");
    CargaCfgSistema("/app/");
    ASSERT_GE(dialogos.prompts().size(), 2u);
    EXPECT_TRUE(dialogos.prompts()[1].title.endsWith(" - Cfg Aviso al operador!!! - 2 "))
        << dialogos.prompts()[1].title.toStdString();
}

TEST_F(ConfiguracionTest, ProgramaDeVentasTomaLosDecimalesDeVentas) {
    Clave("CantidadDecimales", "2");
    Clave("CantidadDecimalesVentas", "4");
    // With "crpcaja" listed as a sales program, CantidadDecimalesVentas replaces
    // CantidadDecimales. The list is cleared straight after so later tests see no sales program.
    ProgramasVentas() = QStringList{"OtroPrograma", "crpcaja"};
    CargaCfgSistema("/app/");
    ProgramasVentas().clear();
    EXPECT_EQ(gCantidadDecimales, "4");
}

}  // namespace
}  // namespace global
