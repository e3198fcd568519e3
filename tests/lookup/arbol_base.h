#pragma once
// The family-tree lookup's tests: the shared database layer open on a
// throw-away embedded database with the suite's schema, dialogs scripted,
// the operator's error file in the same folder.

#include "db/db_dll.h"
#include "platform/scripted_dialogs.h"
#include "support/layer_reset.h"
#include "support/scoped_env.h"
#include "support/suite_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arboltest {

class BaseArbol : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        const QString ruta = testsupport::CreateSuiteDatabase(carpeta.path());
        testsupport::ReiniciaCapa(capa);
        capa.gServidor = QStringLiteral("SQLITE");
        capa.gDBName = ruta;
        capa.gUsuario = QStringLiteral("CAJERO");
        capa.gLogErr = carpeta.path() + QStringLiteral("/TSERR.LOG");
        capa.OpenServerADODB(false, 3, QString(), true, false);
        ASSERT_TRUE(capa.gOpenFlag);
    }
    void TearDown() override { testsupport::ReiniciaCapa(capa); }

    void Ejecuta(const QStringList& sentencias) {
        for (const QString& s : sentencias) capa.gCnn()->Execute(s);
    }

    QTemporaryDir carpeta;
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
    plat::ScriptedDialogs dialogos;
    db::DB_Dll& capa = db::DB();
};

}  // namespace arboltest
