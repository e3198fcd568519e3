#pragma once
// Fixture of the lookup engine's tests: a fresh embedded suite database open
// on the shared database-layer instance, the application folder and the
// temporary folder pointed at a throw-away folder, scripted dialogs, the
// shared engine put back to a new instance's state, and a second connection
// to fill tables and look at what was written.

#include "db/db_dll.h"
#include "global/global_values.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/modelo_filas.h"
#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/layer_reset.h"
#include "support/scoped_env.h"
#include "support/suite_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace lookuptest {

class BaseLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        ruta = testsupport::CreateSuiteDatabase(carpeta.path());
        testsupport::ReiniciaCapa(db::DB());
        db::DB().gLogErr = carpeta.filePath(QStringLiteral("db.log"));
        global::gTablaCfg.clear();
        vista = testsupport::OpenSuiteConnection(ruta);
        Conecta();
        ReiniciaMotor();
    }
    void TearDown() override {
        ReiniciaMotor();
        testsupport::ReiniciaCapa(db::DB());
    }

    void Conecta() {
        db::DB_Dll& base = db::DB();
        base.gServidor = QStringLiteral("SQLITE");
        base.gDBName = ruta;
        base.gUsuario = QStringLiteral("sa");
        base.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(base.gOpenFlag);
    }

    static void ReiniciaMotor() {
        lookup::Lib_ClsCons3& c = lookup::Consultas();
        c.CmpsDevueltos = QStringList();
        c.Valores = QStringList();
        c.Cantidades.reset();
        c.Checks = false;
        c.ValorDevuelto = plat::Variant();
        c.gConnString.clear();
        c.gRutaMascaraConsultas.clear();
        c.gUsarMascarasConsultas = false;
        c.UsaCantidades = false;
        c.CampoDevuelto.clear();
        c.MuestraStock.clear();
        c.AlMostrarVentana = nullptr;
    }

    void Ejecuta(const QString& sql) { vista->Execute(sql); }

    QString Archivo(const QString& nombre) const { return carpeta.filePath(nombre); }

    QTemporaryDir carpeta;
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
    ScopedEnv app{"CRP_APP_FOLDER", carpeta.path().toLocal8Bit()};
    QString ruta;
    std::shared_ptr<plat::Connection> vista;
    plat::ScriptedDialogs dialogos;
};

// The list window a modal answer receives.
inline lookup::Lib_FrmCons3& Ventana(QDialog& d) { return static_cast<lookup::Lib_FrmCons3&>(d); }

}  // namespace lookuptest
