#pragma once
// Fixture of the global module's database tests: a fresh embedded suite
// database opened on the shared database-layer instance, the temporary
// folder and the application folder pointed at a throw-away folder, scripted
// dialogs, and a second connection to look at what was written.

#include "db/db_dll.h"
#include "global/global_values.h"
#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/filas.h"
#include "support/layer_reset.h"
#include "support/scoped_env.h"
#include "support/suite_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace globaltest {

using testsupport::ReiniciaCapa;

class BaseGlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        ruta = testsupport::CreateSuiteDatabase(carpeta.path());
        db::DB_Dll::SetNombreEjecutable(QStringLiteral("CRPCAJA"));
        ReiniciaCapa(db::DB());
        ReiniciaCapa(global::gDBEstadisticas());
        db::DB().gLogErr = carpeta.filePath(QStringLiteral("db.log"));
        global::gTablaCfg.clear();
        global::gUsuarioLogeado.clear();
        vista = testsupport::OpenSuiteConnection(ruta);
    }
    void TearDown() override {
        ReiniciaCapa(db::DB());
        ReiniciaCapa(global::gDBEstadisticas());
        db::DB_Dll::SetNombreEjecutable(QString());
    }

    // Opens the shared instance on the suite database with this login.
    void Conecta(const QString& login = QStringLiteral("sa")) { ASSERT_TRUE(testsupport::ConectaCapa(db::DB(), ruta, login)); }

    void Ejecuta(const QString& sql) { vista->Execute(sql); }

    // The first row of a query as texts (Null as "<NULL>"); nullopt when none.
    std::optional<QStringList> Fila(const QString& sql) {
        auto rs = vista->Execute(sql);
        if (!rs || rs->State() == 0 || rs->Eof()) return std::nullopt;
        return testsupport::ValoresFila(*rs);
    }
    long Cuenta(const QString& tabla) {
        auto fila = Fila(QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
        return fila ? fila->at(0).toLong() : -1;
    }

    QTemporaryDir carpeta;
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
    QString ruta;
    std::shared_ptr<plat::Connection> vista;
    plat::ScriptedDialogs dialogos;
};

}  // namespace globaltest
