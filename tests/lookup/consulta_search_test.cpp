/*
 * Drives Lib_ClsCons3::ConsultaSearch through the shared engine against a seeded suite database.
 * Scripted dialogs stand in for the user: each answerModal callback receives the list window,
 * reached through Ventana, and each answerMessage queues a message answer. Tests check what the
 * engine leaves behind after accept, cancel, stop and failure: ValorDevuelto, Valores, Cantidades,
 * the where text and the caller's collection, and whether CampoDevuelto and Checks are reset.
 * Later tests route to an installed tree window and to the global start-up hooks.
 */
#include "base_lookup.h"

#include "global/lookup_hooks.h"
#include "lookup/genera_consultas.h"
#include "lookup/lector_filas.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace lookup {
namespace {

using lookuptest::BaseLookupTest;
using lookuptest::Ventana;

// The three rows store CODIGO with leading blanks, yet the accepted value is expected as "1".
class ConsultaSearchTest : public BaseLookupTest {
protected:
    void SetUp() override {
        BaseLookupTest::SetUp();
        Ejecuta("INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) VALUES "
                "('   1', 'Cierre diario', 'RP_CAJA', 'x', 0)");
        Ejecuta("INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) VALUES "
                "('   2', 'Arqueo', 'RP_CAJA', 'y', 1)");
        Ejecuta("INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) VALUES "
                "('   3', 'Otro programa', 'RP_OTRO', 'z', 0)");
    }
    // Selects the first row whose column starts with `texto` and accepts.
    static std::function<int(QDialog&)> Elige(int columna, const QString& texto) {
        // Busqueda's result is lowered by one before SeleccionaFila, so a result of 1 selects row
        // 0.
        return [columna, texto](QDialog& d) {
            Lib_FrmCons3& v = Ventana(d);
            v.SeleccionaFila(v.Busqueda(columna, texto) - 1);
            v.CmdAceptar_Click();
            return d.result();
        };
    }
    // Filled inside the modal callback, because the list window no longer exists once
    // ConsultaSearch returns.
    QString ultimaSentencia;
};

TEST_F(ConsultaSearchTest, PicksARowOfADiscoveredTable) {
    Lib_ClsCons3& c = Consultas();
    c.CampoDevuelto = "CODIGO";
    // NO_EXISTE names no column of the table, to show the value for an unmatched name.
    Coleccion campos = QStringList{"NOMBRE", "PROYECTO", "NO_EXISTE"};
    QString campo, where = " PROYECTO = 'RP_CAJA'";
    dialogos.answerModal([&](QDialog& d) {
        Lib_FrmCons3& v = Ventana(d);
        ultimaSentencia = v.SQL;
        EXPECT_EQ(v.Modelo().Filas(), 2);
        EXPECT_EQ(v.Modelo().Titulos(), (QStringList{"ALMENU", "CONFIGURACION", "PROYECTO", "NOMBRE", "CODIGO"}));
        // Column 3 is NOMBRE in the discovered order, and the lower-case "cierre" still finds
        // "Cierre diario".
        return Elige(3, "cierre")(d);
    });
    c.ConsultaSearch("TA_CONFIG_RPTS", &campos, QString(), &campo, &where);
    // Unlike ArmaConsulta's own result, the statement the window holds ends with a trailing blank.
    EXPECT_EQ(ultimaSentencia,
              "SELECT TOP 1000 ALMENU,CONFIGURACION,PROYECTO,NOMBRE,CODIGO FROM TA_CONFIG_RPTS WHERE   ( PROYECTO = "
              "'RP_CAJA')  ORDER BY NOMBRE ");
    EXPECT_EQ(campo, "NOMBRE");
    // The caller's where text is rewritten to the bracketed form that went into the statement.
    EXPECT_EQ(where, " ( PROYECTO = 'RP_CAJA') ");
    EXPECT_EQ(c.ValorDevuelto.text(), "1");
    ASSERT_TRUE(c.Valores.has_value());
    // A name that matches no column gives an empty value.
    EXPECT_EQ(*c.Valores, (QStringList{"Cierre diario", "RP_CAJA", ""}));
    ASSERT_TRUE(c.Cantidades.has_value());
    EXPECT_TRUE(c.Cantidades->isEmpty());
    // After an accepted pick the caller's collection, CampoDevuelto and Checks are all cleared;
    // compare the stop case, which keeps them.
    EXPECT_FALSE(campos.has_value());
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_FALSE(c.Checks);
}

TEST_F(ConsultaSearchTest, TheLikeSettingIgnoresLetterCase) {
    const struct {
        const char* valor;
        bool like;
    } casos[] = {{"SI", true}, {"si", true}, {"Si", true}, {" SI", false}, {"NO", false}};
    for (const auto& caso : casos) {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'UsaConsultaLike'");
        Ejecuta(QString("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaConsultaLike', '%1')")
                    .arg(caso.valor));
        // A new engine is built for each value so the setting is read again each time.
        const Lib_ClsCons3 c;
        EXPECT_EQ(c.UsaConsultaLike(), caso.like) << caso.valor;
    }
}

TEST_F(ConsultaSearchTest, CancelLeavesNoValues) {
    Lib_ClsCons3& c = Consultas();
    c.CampoDevuelto = "CODIGO";
    // The old value must be gone after a cancel, not merely left unchanged.
    c.ValorDevuelto = "viejo";
    dialogos.answerModal([](QDialog& d) {
        Ventana(d).CmdCancelar_Click();
        return d.result();
    });
    c.ConsultaSearch("SELECT CODIGO, NOMBRE FROM TA_CONFIG_RPTS");
    EXPECT_EQ(c.ValorDevuelto.text(), "");
    EXPECT_FALSE(c.Valores.has_value());
}

// Rows ordered by CODIGO are Cierre diario, Arqueo and Otro programa; marking rows 2 then 0 must
// still return them in list order.
TEST_F(ConsultaSearchTest, CheckedRowsComeBackInListOrder) {
    Lib_ClsCons3& c = Consultas();
    c.Checks = true;
    c.CampoDevuelto = "NOMBRE";
    dialogos.answerModal([](QDialog& d) {
        Lib_FrmCons3& v = Ventana(d);
        // The engine opens a check-box lookup with no row checked, whatever the defaults.
        for (int f = 0; f < v.Modelo().Filas(); ++f) EXPECT_FALSE(v.Modelo().Marcada(f));
        v.Modelo().Marca(2, true);
        v.Modelo().Marca(0, true);
        v.CmdAceptar_Click();
        return d.result();
    });
    // "Arqueo" is passed as the last argument, yet the window must open with no row checked.
    c.ConsultaSearch("SELECT CODIGO, NOMBRE FROM TA_CONFIG_RPTS ORDER BY CODIGO", nullptr, QString(), nullptr, nullptr,
                     QString(), false, "Arqueo");
    ASSERT_TRUE(c.Valores.has_value());
    EXPECT_EQ(*c.Valores, (QStringList{"Cierre diario", "Otro programa"}));
    EXPECT_EQ(c.ValorDevuelto.text(), "");
    EXPECT_FALSE(c.Checks);
}

// A record with a single column stops the lookup before any list window opens, so only the message
// is scripted.
TEST_F(ConsultaSearchTest, AOneColumnDefinitionStopsWithTheConfigurationMessage) {
    Lib_ClsCons3& c = Consultas();
    const QString archivo = Archivo("consultas.tsd");
    AgregaDefConsulta(archivo, {"SOLO", "TA_CONFIG_RPTS", "|NOMBRE|", ""});
    c.gUsarMascarasConsultas = true;
    c.gRutaMascaraConsultas = archivo;
    c.ValorDevuelto = "previo";
    c.CampoDevuelto = "CODIGO";
    Coleccion campos = QStringList{"NOMBRE"};
    dialogos.answerMessage(plat::mb::OK);
    c.ConsultaSearch("TA_CONFIG_RPTS", &campos);
    ASSERT_EQ(dialogos.prompts().size(), 1u);
    EXPECT_EQ(dialogos.prompts()[0].text, "Debe configurar la consulta para esta tabla");
    EXPECT_EQ(dialogos.prompts()[0].title, "Aviso al operador");
    EXPECT_EQ(dialogos.prompts()[0].style, plat::mb::Information);
    // The stop leaves the previous value, the caller's collection and CampoDevuelto as they were.
    EXPECT_EQ(c.ValorDevuelto.text(), "previo");
    EXPECT_TRUE(campos.has_value());
    EXPECT_EQ(c.CampoDevuelto, "CODIGO");
}

TEST_F(ConsultaSearchTest, AFailingStatementIsReportedAndTheListStaysUsable) {
    Lib_ClsCons3& c = Consultas();
    c.CampoDevuelto = "CODIGO";
    // One Ignore for the first load; the second below answers the repeat caused by CmdNueva_Click,
    // giving exactly two messages.
    dialogos.answerMessage(plat::mb::Ignore);
    int filasTrasNueva = -1;
    dialogos.answerModal([&](QDialog& d) {
        Lib_FrmCons3& v = Ventana(d);
        EXPECT_EQ(v.Modelo().Filas(), 0);
        v.CmdNueva_Click();  // back to the first statement: still the failing one, reported again
        filasTrasNueva = v.Modelo().Filas();
        v.CmdAceptar_Click();
        return d.result();
    });
    dialogos.answerMessage(plat::mb::Ignore);
    c.ConsultaSearch("SELECT CODIGO FROM NO_EXISTE_TABLA");
    EXPECT_EQ(filasTrasNueva, 0);
    const auto mensajes = dialogos.prompts(plat::Prompt::Kind::Message);
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_TRUE(mensajes[0].text.contains("NO_EXISTE_TABLA", Qt::CaseInsensitive)) << mensajes[0].text.toStdString();
    EXPECT_EQ(c.ValorDevuelto.text(), "");
}

TEST_F(ConsultaSearchTest, TreeLookupGoesToTheInstalledTreeWindow) {
    Lib_ClsCons3& c = Consultas();
    QString visto;
    bool casillas = false;
    // The hook receives the statement, the returned column and the check flag, and its result
    // becomes ValorDevuelto and Valores.
    SetVentanaArbol([&](const QString& sql, const QString& campo, bool checks) {
        visto = sql + "|" + campo;
        casillas = checks;
        return ResultadoArbol{plat::Variant("0101"), QStringList{"01", "0101"}};
    });
    c.CampoDevuelto = "IDFAMILIA";
    c.Checks = true;
    // The seventh argument, true, sends the lookup to the tree window instead of the list.
    c.ConsultaSearch("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", nullptr, QString(), nullptr, nullptr,
                     QString(), true);
    // The hook is removed so that later tests do not reach this lambda.
    SetVentanaArbol(nullptr);
    EXPECT_EQ(visto, "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS|IDFAMILIA");
    EXPECT_TRUE(casillas);
    EXPECT_EQ(c.ValorDevuelto.text(), "0101");
    EXPECT_EQ(*c.Valores, (QStringList{"01", "0101"}));
    EXPECT_FALSE(c.Checks);
}

TEST_F(ConsultaSearchTest, StartUpHooksSetTheConnectionAndWriteTheCatalogue) {
    // Wires global::LookupEngine to the shared engine; without it the two calls below would not
    // reach Consultas().
    InstalaMotorConsultas();
    const QString archivo = Archivo("consultas.tsd");
    global::LookupEngine().SetConnection("Provider=SQLite;Data Source=x", true, archivo);
    global::LookupEngine().GeneraConsultas(archivo);
    EXPECT_EQ(Consultas().gConnString, "Provider=SQLite;Data Source=x");
    EXPECT_TRUE(Consultas().gUsarMascarasConsultas);
    EXPECT_EQ(Consultas().gRutaMascaraConsultas, archivo);
    // Same size as the default catalogue: eleven records of 1202 bytes.
    EXPECT_EQ(QFileInfo(archivo).size(), 13222);
}

}  // namespace
}  // namespace lookup
