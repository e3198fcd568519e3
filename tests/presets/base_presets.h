#pragma once
// Fixture of the crp-presets tests: two throw-away embedded suite databases
// (the source "a.db" and the target "b.db") with the same voucher types,
// the program run in-process on its arguments, and a direct connection to
// look at what was written.

#include "db/db_dll.h"
#include "editor/almacen_presets.h"
#include "global/global_values.h"
#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "presets/programa_presets.h"
#include "support/layer_reset.h"
#include "support/scoped_env.h"
#include "support/suite_database.h"

#include <QStringList>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace presetstest {

struct Corrida {
    int estado = -1;
    QString salida;
    QString errores;
};

class BasePresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        rutaA = testsupport::CreateSuiteDatabase(carpeta.path(), QStringLiteral("a.db"));
        rutaB = testsupport::CreateSuiteDatabase(carpeta.path(), QStringLiteral("b.db"));
        testsupport::ReiniciaCapa(db::DB());
        db::DB().gLogErr = carpeta.filePath(QStringLiteral("db.log"));
        for (const QString& ruta : {rutaA, rutaB})
            Ejecuta(ruta, QStringLiteral("INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('A1', 'A', 'Factura A') "
                                         "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('B2', 'B', 'Factura B') "
                                         "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('7', 'X', 'Ticket')"));
    }
    void TearDown() override { testsupport::ReiniciaCapa(db::DB()); }

    static QString Parametros(const QString& ruta, const QString& login = QStringLiteral("ana")) {
        return QStringLiteral("@Server=SQLITE;@DbName=%1;@Usuario=%2;").arg(ruta, login);
    }

    // Runs crp-presets in this process; `entrada` feeds "import -".
    Corrida Programa(const QStringList& args, const QString& entrada = QString()) {
        Corrida c;
        QString textoEntrada = entrada;
        QTextStream out(&c.salida), err(&c.errores), in(&textoEntrada);
        c.estado = presets::EjecutaPresets(args, out, err, in);
        out.flush();
        err.flush();
        return c;
    }
    Corrida EnA(QStringList args, const QString& entrada = QString()) {
        args.prepend(Parametros(rutaA));
        return Programa(args, entrada);
    }
    Corrida EnB(QStringList args, const QString& entrada = QString()) {
        args.prepend(Parametros(rutaB));
        return Programa(args, entrada);
    }

    // Saves presets into a database as the editor window does (row, then menu publication).
    void GrabaComoEditor(const QString& ruta, const QString& codigo, const QString& nombre, const QString& config,
                         int alMenu, const QString& usuario = QStringLiteral("ana")) {
        db::DB_Dll& base = db::DB();
        base.gServidor = QStringLiteral("SQLITE");
        base.gDBName = ruta;
        base.gUsuario = usuario;
        base.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(base.gOpenFlag);
        const auto r = editor::AlmacenPresets(base).Graba(codigo, nombre, config, alMenu, usuario);
        testsupport::ReiniciaCapa(base);
        ASSERT_TRUE(r.ok());
    }

    void Ejecuta(const QString& ruta, const QString& sql) { testsupport::OpenSuiteConnection(ruta)->Execute(sql); }

    // Straight to SQLite, past the SQL Server dialect (triggers that make the database refuse a statement).
    void EjecutaSqlite(const QString& ruta, const QString& sql) {
        sqlite3* cn = nullptr;
        ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &cn), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(cn, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const std::string mensaje = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(cn);
        ASSERT_EQ(rc, SQLITE_OK) << mensaje;
    }

    // Every row of a query, values joined by "|" (Null as "<NULL>").
    QStringList Filas(const QString& ruta, const QString& sql) {
        QStringList filas;
        auto cn = testsupport::OpenSuiteConnection(ruta);
        auto rs = cn->Execute(sql);
        if (!rs || rs->State() == 0) return filas;
        while (!rs->Eof()) {
            QStringList fila;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const plat::Variant v = rs->Fields(i).Value();
                fila << (v.isNull() ? QStringLiteral("<NULL>") : v.text());
            }
            filas << fila.join(QLatin1Char('|'));
            rs->MoveNext();
        }
        return filas;
    }
    QStringList Presets(const QString& ruta) {
        return Filas(ruta, QStringLiteral("SELECT CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU FROM TA_CONFIG_RPTS "
                                          "ORDER BY PROYECTO, CODIGO"));
    }
    QStringList Menu(const QString& ruta) {
        return Filas(ruta, QStringLiteral("SELECT MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO FROM TA_MENU "
                                          "ORDER BY CLAVE"));
    }
    QStringList Tareas(const QString& ruta) {
        return Filas(ruta, QStringLiteral("SELECT USUARIO, SISTEMA, TAREA FROM TA_TAREAS ORDER BY USUARIO, TAREA"));
    }

    // Writes a file into the test folder.
    QString Archivo(const QString& nombre, const QByteArray& contenido) {
        const QString ruta = carpeta.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << ruta.toStdString();
        f.write(contenido);
        return ruta;
    }

    QTemporaryDir carpeta;
    ScopedEnv temp{"TEMP", carpeta.path().toLocal8Bit()};
    QString rutaA, rutaB;
};

}  // namespace presetstest
