#pragma once
// Fixture of the access dialog's tests: the application folder, the home
// and XDG folders and the temporary folder point at a throw-away folder;
// scripted dialogs answer every prompt; the shared database layer starts
// from a new instance's state.

#include "db/db_dll.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/os/text_file.h"
#include "support/layer_reset.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace accesstest {

class AccesoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        ASSERT_TRUE(QDir().mkpath(carpeta.filePath("app")));
        ASSERT_TRUE(QDir().mkpath(carpeta.filePath("home")));
        testsupport::ReiniciaCapa(db::DB());
        db::DB().gLogErr = carpeta.filePath("db.log");
    }
    void TearDown() override { testsupport::ReiniciaCapa(db::DB()); }

    QString App() const { return carpeta.filePath("app"); }
    QString Bases() const { return carpeta.filePath("app/BASES.TXT"); }

    // Writes the list file byte for byte.
    void EscribeBases(const QByteArray& bytes) {
        QFile f(Bases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray LeeBases() const {
        QFile f(Bases());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir carpeta;
    ScopedEnv app{"CRP_APP_FOLDER", carpeta.filePath("app").toLocal8Bit()};
    ScopedEnv home{"HOME", carpeta.filePath("home").toLocal8Bit()};
    ScopedEnv config{"XDG_CONFIG_HOME", carpeta.filePath("home/.config").toLocal8Bit()};
    ScopedEnv desktopDir{ScopedEnv::Unset("XDG_DESKTOP_DIR")};
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
    plat::ScriptedDialogs dialogos;
};

}  // namespace accesstest
