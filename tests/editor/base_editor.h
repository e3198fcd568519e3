#pragma once
// Fixture of the editor's database tests: the shared suite fixture (a fresh
// embedded suite database, scripted dialogs, a second connection to look at
// what was written) with the database-layer instance opened on it as "ana".

#include "support/base_suite.h"

namespace editortest {

class BaseEditorTest : public testsupport::BaseSuiteTest {
protected:
    void SetUp() override {
        BaseSuiteTest::SetUp();
        if (HasFatalFailure()) return;
        global::gUsuarioLogeado = QStringLiteral("ana");
        Conecta();
    }

    void Conecta(const QString& login = QStringLiteral("ana")) { ASSERT_TRUE(testsupport::ConectaCapa(db::DB(), ruta, login)); }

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
};

}  // namespace editortest
