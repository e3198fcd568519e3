#include "global/transacciones.h"

#include "base_global.h"

namespace global {
namespace {

using globaltest::BaseGlobalTest;

class TransaccionesTest : public BaseGlobalTest {
protected:
    void SetUp() override {
        BaseGlobalTest::SetUp();
        Conecta();
        Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')");
    }
    void Corre(const QStringList& sentencias, bool silencioDuplicado = false, bool silencioForanea = false,
               bool muestraMensaje = true) {
        GActualizarDatoScript(sentencias, fallo, nativo, silencioDuplicado, silencioForanea, script, mensaje,
                              muestraMensaje);
    }
    bool fallo = true;
    long nativo = 99;
    QString script = "sin tocar";
    QString mensaje;
};

TEST_F(TransaccionesTest, LoteCorrectoSeConfirma) {
    Corre({"", "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')", "  ",
           "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('carla')"});
    EXPECT_FALSE(fallo);
    EXPECT_EQ(nativo, 0);
    EXPECT_EQ(script,
              "BEGIN TRANSACTION \r\r\rINSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')\r"
              "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('carla')\r");
    EXPECT_EQ(Cuenta("TA_USUARIOS"), 3);
    EXPECT_EQ(Cuenta("AUX_ERR"), 0);
    EXPECT_TRUE(dialogos.prompts().empty());
    // The transaction is closed: a later statement commits on its own.
    Corre({"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('dora')"});
    EXPECT_EQ(Cuenta("TA_USUARIOS"), 4);
}

TEST_F(TransaccionesTest, UnErrorAnteriorNoDeshaceUnLoteCorrecto) {
    // A failed statement run earlier through the layer leaves its error in the list.
    long afectados = 0;
    db::DB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')"), afectados);
    ASSERT_GT(db::DB().gCnn()->errors().Count(), 0);
    Corre({"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')"});
    EXPECT_FALSE(fallo);
    EXPECT_EQ(nativo, 0);
    EXPECT_EQ(Cuenta("TA_USUARIOS"), 2);
    EXPECT_EQ(Cuenta("AUX_ERR"), 0);
}

TEST_F(TransaccionesTest, SoloBlancosNoEnviaNada) {
    Corre({"", "   "});
    EXPECT_FALSE(fallo);
    EXPECT_EQ(nativo, 99);
    EXPECT_EQ(script, "sin tocar");
}

struct CasoDuplicado {
    bool silencioDuplicado;
    bool silencioForanea;
    bool muestraMensaje;
    bool esperaDialogo;
};
void PrintTo(const CasoDuplicado& c, std::ostream* os) {
    *os << "silencioDuplicado=" << c.silencioDuplicado << " silencioForanea=" << c.silencioForanea
        << " muestraMensaje=" << c.muestraMensaje << " esperaDialogo=" << c.esperaDialogo;
}

class DuplicadoTest : public TransaccionesTest, public ::testing::WithParamInterface<CasoDuplicado> {};

// A duplicate key after a good insert: the whole batch is undone, the
// failure is recorded in AUX_ERR, and only an expected error stays quiet.
TEST_P(DuplicadoTest, DeshaceElLoteYRegistraElError) {
    const CasoDuplicado c = GetParam();
    Corre({"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')", "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')"},
          c.silencioDuplicado, c.silencioForanea, c.muestraMensaje);
    EXPECT_TRUE(fallo);
    EXPECT_EQ(nativo, 2627);
    EXPECT_FALSE(Fila("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'bea'").has_value()) << "rollback lost";
    EXPECT_EQ(db::DB().gCnn()->errors().Count(), 0);

    const auto aux = Fila("SELECT Proceso, Error, Descripcion, SQL, Usuario, fecha FROM AUX_ERR");
    ASSERT_TRUE(aux.has_value());
    EXPECT_EQ(aux->at(0), "CRPCAJA");
    EXPECT_EQ(aux->at(1), "2627");
    EXPECT_EQ(aux->at(3), script);
    EXPECT_EQ(aux->at(4), "sa");
    EXPECT_NE(aux->at(5), "<NULL>");

    if (c.silencioDuplicado) {
        EXPECT_FALSE(mensaje.contains("2627")) << mensaje.toStdString();
        EXPECT_FALSE(mensaje.isEmpty());
        EXPECT_TRUE(aux->at(2).trimmed().isEmpty()) << aux->at(2).toStdString();
    } else {
        // Only the first of the two errors (the duplicate, then "statement terminated").
        EXPECT_TRUE(mensaje.startsWith("2627 : ")) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.endsWith("\r\n"));
        EXPECT_EQ(mensaje.count("\r\n"), 1);
        EXPECT_EQ(aux->at(2).trimmed(), mensaje.trimmed());
    }
    if (c.esperaDialogo) {
        ASSERT_EQ(dialogos.prompts().size(), 1u);
        EXPECT_EQ(dialogos.prompts()[0].title, "Aviso al Operador!");
        EXPECT_EQ(dialogos.prompts()[0].text, mensaje);
        EXPECT_EQ(dialogos.prompts()[0].style, 16);
    } else {
        EXPECT_TRUE(dialogos.prompts().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Silencios, DuplicadoTest,
                         ::testing::Values(CasoDuplicado{false, false, true, true},
                                           CasoDuplicado{true, false, true, false},
                                           // The foreign-key flag does not quiet a duplicate key.
                                           CasoDuplicado{false, true, true, true},
                                           CasoDuplicado{false, false, false, false}));

// A refused truncation fails the batch, alone or followed by another error
// of the same batch: nothing of it is committed.
TEST_F(TransaccionesTest, UnTruncamientoRechazadoDeshaceElLote) {
    const QString largo = "UPDATE TA_USUARIOS SET NOMBRE = '" + QString(60, 'x') + "' WHERE NOMBRE = 'ana'";
    const QStringList lotes[] = {
        {"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')", largo},
        {"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')", largo, "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')"},
    };
    for (const QStringList& lote : lotes) {
        SCOPED_TRACE(lote.size());
        dialogos.clearPrompts();
        Corre(lote, false, false, false);
        EXPECT_TRUE(fallo);
        EXPECT_EQ(nativo, 8152);
        EXPECT_TRUE(mensaje.startsWith("8152 : ")) << mensaje.toStdString();
        EXPECT_FALSE(Fila("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'bea'").has_value()) << "rollback lost";
        EXPECT_EQ(Cuenta("TA_USUARIOS"), 1);
    }
    EXPECT_EQ(Cuenta("AUX_ERR"), 2);
}

// A batch sent on a closed connection has failed.
TEST_F(TransaccionesTest, UnLoteSobreUnaConexionCerradaFalla) {
    db::DB().gCnn()->Close();
    Corre({"INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('bea')"}, false, false, false);
    EXPECT_TRUE(fallo);
    EXPECT_TRUE(mensaje.contains(plat::standardDescription(plat::err::AdoConnectionInvalid))) << mensaje.toStdString();
    EXPECT_FALSE(Fila("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'bea'").has_value());
}

TEST_F(TransaccionesTest, GrabaAuxErrCompletaElProceso) {
    QString proceso;
    GrabaAuxErr("SELECT 1", proceso, 208, "Invalid object name");
    EXPECT_EQ(proceso, "CRPCAJA");
    const auto aux = Fila("SELECT Proceso, Error, Descripcion, SQL, PC FROM AUX_ERR");
    ASSERT_TRUE(aux.has_value());
    EXPECT_EQ(aux->mid(0, 2), QStringList({"CRPCAJA", "208"}));
    EXPECT_EQ(aux->at(2).trimmed(), "Invalid object name");
    EXPECT_EQ(aux->at(3), "SELECT 1");
    EXPECT_FALSE(aux->at(4).isEmpty());
}

}  // namespace
}  // namespace global
