// The access dialog installed into the database layer: a start without
// login asks through it and connects to what the user chose.

#include "access/instala_dialogo_acceso.h"

#include "access/frm_acceso.h"
#include "access_fixture.h"
#include "global/global_values.h"
#include "global/inicia_sistema.h"
#include "support/suite_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace acceso {
namespace {

class InstalaDialogoAccesoTest : public accesstest::AccesoTest {
protected:
    void SetUp() override {
        AccesoTest::SetUp();
        base = testsupport::CreateSuiteDatabase(carpeta.path());
        testsupport::CreateSuiteDatabase(carpeta.path(), "ED_GKRWLDRFBMCZ.db");
        testsupport::ReiniciaCapa(global::gDBEstadisticas());
        db::DB_Dll::SetSalidaPrograma([this] { ++salidas; });
        InstalaDialogoAcceso();
    }
    void TearDown() override {
        db::DB_Dll::SetParametrosConexion(nullptr);
        db::DB_Dll::SetSalidaPrograma(nullptr);
        testsupport::ReiniciaCapa(global::gDBEstadisticas());
        AccesoTest::TearDown();
    }
    QString base;
    int salidas = 0;
};

TEST_F(InstalaDialogoAccesoTest, UnInicioSinUsuarioPreguntaYConectaALaBaseEmbebida) {
    QStringList recibidos;
    dialogos.answerModal([&](QDialog& d) {
        auto& f = dynamic_cast<frmAcceso&>(d);
        recibidos << f.TxtServidor()->text() << f.TxtDbName()->text() << f.TxtUserId()->text();
        f.CboPlataformaDB()->setCurrentIndex(kPlataformaEmbebida);
        f.TxtDbName()->setText(base);
        f.TxtUserId()->setText("sa");
        f.findChild<QPushButton*>("bcAceptar")->click();
        return d.result();
    });
    QString cadena;
    global::IniciaSistema(false, "@UsuarioLogeado=JUAN;@Caja=3;", cadena, 3);

    ASSERT_EQ(dialogos.prompts(plat::Prompt::Kind::Modal).size(), 1u);
    EXPECT_EQ(dialogos.prompts(plat::Prompt::Kind::Modal)[0].title, "Control de Acceso");
    // The dialog showed the empty values as its hints.
    EXPECT_EQ(recibidos, (QStringList{"ingrese el nombre del servidor e instancia",
                                      "ingrese el nombre de la base de datos", ""}));
    db::DB_Dll& capa = db::DB();
    EXPECT_TRUE(capa.gOpenFlag);
    EXPECT_EQ(capa.gCnn()->State(), plat::adStateOpen);
    EXPECT_EQ(capa.gServidor, "SQLITE");
    EXPECT_EQ(capa.gDBName, base);
    EXPECT_EQ(capa.gUsuario, "sa");
    EXPECT_EQ(capa.gProveedor, "SQLite");
    EXPECT_EQ(salidas, 0);
}

TEST_F(InstalaDialogoAccesoTest, LosValoresDelLlamadorLlegan) {
    struct Caso {
        QString servidor, dbName;
        int plataformaMostrada;
    };
    for (const Caso& c : {Caso{"SRV01", "GESTION", kPlataformaSQLServer}, Caso{"sqlite", "/d/a.db", kPlataformaEmbebida}}) {
        int mostrada = -1;
        QString servidorMostrado, baseMostrada, passwordMostrada;
        dialogos.answerModal([&](QDialog& d) {
            auto& f = dynamic_cast<frmAcceso&>(d);
            mostrada = f.CboPlataformaDB()->currentIndex();
            servidorMostrado = f.TxtServidor()->text();
            baseMostrada = f.TxtDbName()->text();
            passwordMostrada = f.TxtUserPassword()->text();
            f.findChild<QPushButton*>("bcAceptar")->click();
            return d.result();
        });
        QString servidor = c.servidor, dbName = c.dbName, usuario = "u", password = "p";
        int plataforma = kPlataformaSQLServer;
        DialogoAcceso dialogo;
        EXPECT_TRUE(dialogo.PedirParametros(servidor, dbName, usuario, password, plataforma));
        EXPECT_EQ(mostrada, c.plataformaMostrada);
        EXPECT_EQ(servidorMostrado.toUpper(), c.servidor.toUpper());
        EXPECT_EQ(baseMostrada, c.dbName);
        EXPECT_EQ(passwordMostrada, "p");
        EXPECT_EQ(plataforma, c.plataformaMostrada);
        EXPECT_EQ(dbName, c.dbName);
        EXPECT_EQ(usuario, "u");
        EXPECT_EQ(password, "p");
    }
}

TEST_F(InstalaDialogoAccesoTest, ElPuertoDeLaPrimeraEntradaNoSePegaAlServidorDelLlamador) {
    EscribeBases("GESTION / SRV01,GESTION,GESTION,X,srv01:1500\r\n");
    QString puertoMostrado;
    dialogos.answerModal([&](QDialog& d) {
        puertoMostrado = dynamic_cast<frmAcceso&>(d).TxtPuerto()->text();
        d.findChild<QPushButton*>("bcAceptar")->click();
        return d.result();
    });
    QString servidor = "SRV09", dbName = "VENTAS", usuario = "u", password = "p";
    int plataforma = kPlataformaSQLServer;
    DialogoAcceso dialogo;
    ASSERT_TRUE(dialogo.PedirParametros(servidor, dbName, usuario, password, plataforma));
    EXPECT_EQ(puertoMostrado, "1433");
    EXPECT_EQ(servidor, "SRV09");
    EXPECT_EQ(dbName, "VENTAS");
}

TEST_F(InstalaDialogoAccesoTest, CancelarNoConecta) {
    dialogos.answerModal([](QDialog& d) {
        d.findChild<QPushButton*>("bcCancelar")->click();
        return d.result();
    });
    db::DB().OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_FALSE(db::DB().gOpenFlag);
    EXPECT_EQ(db::DB().gCnn()->State(), plat::adStateClosed);

    // Closing the dialog any other way is a cancellation as well.
    dialogos.answerModal([](QDialog& d) {
        d.close();
        return d.result();
    });
    db::DB().OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_FALSE(db::DB().gOpenFlag);
    EXPECT_EQ(dialogos.pendingAnswers(), 0u);
}

TEST_F(InstalaDialogoAccesoTest, OracleYUnaAyudaAceptadaComoVacia) {
    dialogos.answerModal([](QDialog& d) {
        auto& f = dynamic_cast<frmAcceso&>(d);
        f.CboPlataformaDB()->setCurrentIndex(kPlataformaOracle);
        f.TxtServidor()->setText("ORA1");
        f.TxtDbName()->setText("");  // shows its hint again
        f.findChild<QPushButton*>("bcAceptar")->click();
        return d.result();
    });
    QString servidor, dbName, usuario, password;
    int plataforma = kPlataformaSQLServer;
    DialogoAcceso dialogo;
    ASSERT_TRUE(dialogo.PedirParametros(servidor, dbName, usuario, password, plataforma));
    EXPECT_EQ(servidor, "ORA1");
    EXPECT_EQ(plataforma, kPlataformaOracle);
    EXPECT_EQ(dbName, "");
    EXPECT_EQ(usuario, "");
}

}  // namespace
}  // namespace acceso
