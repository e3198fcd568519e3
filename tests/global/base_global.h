#pragma once
// Fixture of the global module's database tests: the shared suite fixture (a
// fresh embedded suite database, the temporary folder pointed at a
// throw-away folder, scripted dialogs, a second connection to look at what
// was written) with the running program named "CRPCAJA" and the global
// module's values cleared.

#include "support/base_suite.h"

namespace globaltest {

using testsupport::ReiniciaCapa;

class BaseGlobalTest : public testsupport::BaseSuiteTest {
protected:
    void SetUp() override {
        BaseSuiteTest::SetUp();
        if (HasFatalFailure()) return;
        db::DB_Dll::SetNombreEjecutable(QStringLiteral("CRPCAJA"));
        global::gTablaCfg.clear();
        global::gUsuarioLogeado.clear();
    }
    void TearDown() override {
        BaseSuiteTest::TearDown();
        db::DB_Dll::SetNombreEjecutable(QString());
    }

    // Opens the shared instance on the suite database with this login.
    void Conecta(const QString& login = QStringLiteral("sa")) { ASSERT_TRUE(testsupport::ConectaCapa(db::DB(), ruta, login)); }

    long Cuenta(const QString& tabla) {
        auto fila = Fila(QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
        return fila ? fila->at(0).toLong() : -1;
    }
};

}  // namespace globaltest
