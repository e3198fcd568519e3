#pragma once
// What the database fixtures of the subsystems share.
//
// BaseCapaTest: a throw-away folder that is also the temporary folder (so the
// error file lands in it), and the shared database-layer instance and the
// statistics instance put back to a new instance's state before and after
// every test, with the layer's log in the folder.
//
// BaseSuiteTest adds a fresh embedded suite database in that folder (`ruta`),
// a second connection on it (`vista`) to fill tables and look at what was
// written, and scripted dialogs that answer every prompt.
//
//     class MiTest : public testsupport::BaseSuiteTest {};
//     TEST_F(MiTest, X) {
//         Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')");
//         EXPECT_EQ(Filas("SELECT NOMBRE FROM TA_USUARIOS"), QStringList{"ana"});
//     }

#include "db/db_dll.h"
#include "global/global_values.h"
#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/filas.h"
#include "support/layer_reset.h"
#include "support/scoped_env.h"
#include "support/suite_database.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace testsupport {

class BaseCapaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        ReiniciaCapas();
        db::DB().gLogErr = carpeta.filePath(QStringLiteral("db.log"));
    }
    void TearDown() override { ReiniciaCapas(); }

    static void ReiniciaCapas() {
        ReiniciaCapa(db::DB());
        ReiniciaCapa(global::gDBEstadisticas());
    }

    QTemporaryDir carpeta;
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
};

class BaseSuiteTest : public BaseCapaTest {
protected:
    void SetUp() override {
        BaseCapaTest::SetUp();
        if (HasFatalFailure()) return;
        ruta = CreateSuiteDatabase(carpeta.path());
        vista = OpenSuiteConnection(ruta);
    }

    void Ejecuta(const QString& sql) { vista->Execute(sql); }
    // Straight to SQLite, past the SQL Server dialect (triggers that make the database refuse a statement).
    void EjecutaSqlite(const QString& sql) { ASSERT_EQ(testsupport::EjecutaSqlite(ruta, sql), QString()); }
    // Every row of a query, each row's values joined by "|" (Null as "<NULL>").
    QStringList Filas(const QString& sql) { return testsupport::Filas(*vista, sql); }
    // The first row of a query as texts (Null as "<NULL>"); nullopt when none.
    std::optional<QStringList> Fila(const QString& sql) {
        auto rs = vista->Execute(sql);
        if (!rs || rs->State() == plat::adStateClosed || rs->Eof()) return std::nullopt;
        return ValoresFila(*rs);
    }

    QString ruta;
    std::shared_ptr<plat::Connection> vista;
    plat::ScriptedDialogs dialogos;
};

}  // namespace testsupport
