#pragma once
// Fixture of the crp-presets tests: the shared folder and layer fixture with
// two throw-away embedded suite databases in it (the source "a.db" and the
// target "b.db") with the same voucher types, the program run in-process on
// its arguments, and a direct connection to look at what was written.

#include "editor/almacen_presets.h"
#include "presets/programa_presets.h"
#include "support/base_suite.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>

namespace presetstest {

struct Corrida {
    int estado = -1;
    QString salida;
    QString errores;
};

class BasePresetsTest : public testsupport::BaseCapaTest {
protected:
    void SetUp() override {
        BaseCapaTest::SetUp();
        if (HasFatalFailure()) return;
        rutaA = testsupport::CreateSuiteDatabase(carpeta.path(), QStringLiteral("a.db"));
        rutaB = testsupport::CreateSuiteDatabase(carpeta.path(), QStringLiteral("b.db"));
        for (const QString& ruta : {rutaA, rutaB})
            Ejecuta(ruta, QStringLiteral("INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('A1', 'A', 'Factura A') "
                                         "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('B2', 'B', 'Factura B') "
                                         "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('7', 'X', 'Ticket')"));
    }
    static QString Parametros(const QString& ruta, const QString& login = QStringLiteral("ana")) {
        return QStringLiteral("@Server=SQLITE;@DbName=%1;@Usuario=%2;").arg(ruta, login);
    }

    // Runs crp-presets in this process; `entrada` feeds "import -" (as bytes, as standard input does).
    Corrida Programa(const QStringList& args, const QByteArray& entrada = QByteArray()) {
        Corrida c;
        QBuffer in;
        in.setData(entrada);
        in.open(QIODevice::ReadOnly);
        QTextStream out(&c.salida), err(&c.errores);
        c.estado = presets::EjecutaPresets(args, out, err, in);
        out.flush();
        err.flush();
        return c;
    }
    Corrida EnA(QStringList args, const QByteArray& entrada = QByteArray()) {
        args.prepend(Parametros(rutaA));
        return Programa(args, entrada);
    }
    Corrida EnB(QStringList args, const QByteArray& entrada = QByteArray()) {
        args.prepend(Parametros(rutaB));
        return Programa(args, entrada);
    }

    // Saves presets into a database as the editor window does (row, then menu publication).
    void GrabaComoEditor(const QString& ruta, const QString& codigo, const QString& nombre, const QString& config,
                         int alMenu, const QString& usuario = QStringLiteral("ana")) {
        db::DB_Dll& base = db::DB();
        ASSERT_TRUE(testsupport::ConectaCapa(base, ruta, usuario));
        const auto r = editor::AlmacenPresets(base).Graba(codigo, nombre, config, alMenu, usuario);
        testsupport::ReiniciaCapa(base);
        ASSERT_TRUE(r.ok());
    }

    void Ejecuta(const QString& ruta, const QString& sql) { testsupport::OpenSuiteConnection(ruta)->Execute(sql); }

    // Straight to SQLite, past the SQL Server dialect (triggers that make the database refuse a statement).
    void EjecutaSqlite(const QString& ruta, const QString& sql) {
        ASSERT_EQ(testsupport::EjecutaSqlite(ruta, sql), QString());
    }

    // Every row of a query, values joined by "|" (Null as "<NULL>").
    QStringList Filas(const QString& ruta, const QString& sql) {
        return testsupport::Filas(*testsupport::OpenSuiteConnection(ruta), sql);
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

    QString rutaA, rutaB;
};

}  // namespace presetstest
