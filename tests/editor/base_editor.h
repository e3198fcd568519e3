#pragma once
// Fixture of the editor's database tests: a fresh embedded suite database
// opened on the shared database-layer instance, scripted dialogs, and a
// second connection to look at what was written.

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

namespace editortest {

class BaseEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        ruta = testsupport::CreateSuiteDatabase(carpeta.path());
        testsupport::ReiniciaCapa(db::DB());
        testsupport::ReiniciaCapa(global::gDBEstadisticas());
        db::DB().gLogErr = carpeta.filePath(QStringLiteral("db.log"));
        global::gUsuarioLogeado = QStringLiteral("ana");
        vista = testsupport::OpenSuiteConnection(ruta);
        Conecta();
    }
    void TearDown() override {
        testsupport::ReiniciaCapa(db::DB());
        testsupport::ReiniciaCapa(global::gDBEstadisticas());
    }

    void Conecta(const QString& login = QStringLiteral("ana")) { ASSERT_TRUE(testsupport::ConectaCapa(db::DB(), ruta, login)); }

    void Ejecuta(const QString& sql) { vista->Execute(sql); }
    // Straight to SQLite, past the SQL Server dialect (triggers that make the database refuse a statement).
    void EjecutaSqlite(const QString& sql) { ASSERT_EQ(testsupport::EjecutaSqlite(ruta, sql), QString()); }
    // Every row of a query, each row's values joined by "|" (Null as "<NULL>").
    QStringList Filas(const QString& sql) { return testsupport::Filas(*vista, sql); }
    QStringList Menu() { return Filas(QStringLiteral("SELECT CLAVE, TITULO, NOMBRE, PROCESO FROM TA_MENU ORDER BY CLAVE")); }
    QStringList Tareas() {
        return Filas(QStringLiteral("SELECT USUARIO, SISTEMA, TAREA FROM TA_TAREAS ORDER BY USUARIO, TAREA"));
    }
    void InsertaPreset(const QString& codigo, const QString& nombre, const QString& config, int alMenu = 0,
                       const QString& proyecto = QStringLiteral("RP_CAJA")) {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) "
                               "VALUES ('%1', '%2', '%3', '%4', %5)")
                    .arg(codigo, nombre, proyecto, config)
                    .arg(alMenu));
    }

    QTemporaryDir carpeta;
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
    QString ruta;
    std::shared_ptr<plat::Connection> vista;
    plat::ScriptedDialogs dialogos;
};

}  // namespace editortest
