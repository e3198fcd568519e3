#pragma once
// Helpers for the database layer's tests: a clean layer, a scripted access
// dialog, a recorded program exit and the statements sent to a connection.

#include "db/db_dll.h"
#include "support/layer_reset.h"
#include "platform/dialogs/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dbtest {

using testsupport::ReiniciaCapa;

// The access dialog with scripted answers. Each answer may change the
// prefilled values and returns whether the user accepted; with no answer
// left the dialog is cancelled.
class ParametrosGuionados : public db::ParametrosConexion {
public:
    struct Valores {
        QString servidor, dbName, usuario, password;
        int plataforma = 0;
    };
    using Respuesta = std::function<bool(Valores&)>;

    ParametrosGuionados() { db::DB_Dll::SetParametrosConexion(this); }
    ~ParametrosGuionados() override { db::DB_Dll::SetParametrosConexion(nullptr); }

    ParametrosGuionados& responde(Respuesta r) {
        respuestas_.push_back(std::move(r));
        return *this;
    }
    ParametrosGuionados& acepta(const Valores& v) {
        return responde([v](Valores& actual) {
            actual = v;
            return true;
        });
    }
    ParametrosGuionados& cancela() {
        return responde([](Valores&) { return false; });
    }

    bool PedirParametros(QString& servidor, QString& dbName, QString& usuario, QString& password,
                         int& plataforma) override {
        Valores v{servidor, dbName, usuario, password, plataforma};
        prellenados.push_back(v);
        if (respuestas_.empty()) return false;
        Respuesta r = std::move(respuestas_.front());
        respuestas_.erase(respuestas_.begin());
        if (!r(v)) return false;
        servidor = v.servidor;
        dbName = v.dbName;
        usuario = v.usuario;
        password = v.password;
        plataforma = v.plataforma;
        return true;
    }

    std::vector<Valores> prellenados;  // what the dialog was shown with, per call

private:
    std::vector<Respuesta> respuestas_;
};

// Records the program exit instead of ending the test program.
class SalidaRegistrada {
public:
    SalidaRegistrada() {
        db::DB_Dll::SetSalidaPrograma([this] { ++veces; });
    }
    ~SalidaRegistrada() { db::DB_Dll::SetSalidaPrograma(nullptr); }
    int veces = 0;
};

// Every statement text reaching a connection.
inline std::shared_ptr<QStringList> RegistraSentencias(plat::Connection& cnn) {
    auto sentencias = std::make_shared<QStringList>();
    cnn.setStatementSink([sentencias](const QString& s) { sentencias->push_back(s); });
    return sentencias;
}

// An empty embedded database in a temporary folder, opened through the
// shared layer as the start-up would open it (server "SQLITE"). The
// layer's error file goes to the same folder.
class BaseTemporal {
public:
    BaseTemporal() {
        ruta = carpeta.path() + QStringLiteral("/suite.db");
        QFile f(ruta);
        creada = f.open(QIODevice::WriteOnly);
    }
    // Opens the layer on it (without dialogs); false when it did not open.
    bool Abre(db::DB_Dll& capa, bool validaAdmin = true, bool muestraError = false) {
        ReiniciaCapa(capa);
        capa.gServidor = QStringLiteral("SQLITE");
        capa.gDBName = ruta;
        capa.gUsuario = QStringLiteral("CAJERO");
        capa.gLogErr = carpeta.path() + QStringLiteral("/TSERR.LOG");  // not beside the test program
        capa.OpenServerADODB(false, 3, QString(), validaAdmin, muestraError);
        return capa.gOpenFlag && capa.gCnn()->State() == plat::adStateOpen;
    }
    // Runs statements directly on the connection (set-up, not under test).
    static void Ejecuta(db::DB_Dll& capa, const QStringList& sentencias) {
        for (const QString& s : sentencias) capa.gCnn()->Execute(s);
    }

    QTemporaryDir carpeta;
    QString ruta;
    bool creada = false;
};

// A fixture: the shared layer open on a throw-away embedded database that
// holds the fixture's schema, dialogs scripted, and every statement sent
// after the set-up recorded in `enviadas`.
class CapaSobreBase : public ::testing::Test {
protected:
    virtual QStringList Esquema() const = 0;

    void SetUp() override {
        ASSERT_TRUE(base.Abre(capa)) << capa.gCnn()->errors().Count();
        BaseTemporal::Ejecuta(capa, Esquema());
        enviadas = RegistraSentencias(*capa.gCnn());
    }
    void TearDown() override { ReiniciaCapa(capa); }

    plat::ScriptedDialogs dialogs;
    BaseTemporal base;
    db::DB_Dll& capa = db::DB();
    std::shared_ptr<QStringList> enviadas;
};

}  // namespace dbtest
