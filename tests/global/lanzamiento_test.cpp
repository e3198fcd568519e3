#include "global/lanzamiento.h"

#include "db/db_dll.h"
#include "global/global_values.h"
#include "platform/scripted_dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace global {
namespace {

const QString kParametros = ParametrosLanzamiento("SRV01", "GESTION", "ana", "p;w", "CFG_7", "JUAN", "3");

TEST(ParametrosLanzamiento, TextoExacto) {
    EXPECT_EQ(kParametros,
              " ; @server=SRV01; @dbname=GESTION; @usuario=ana; @Password=p;w; @ParametroAdicional=CFG_7; ombu@ ; "
              "@UsuarioLogeado = JUAN; @Caja=3;");
}

TEST(ArmaComandoMenu, SegunElTextoDelProceso) {
    struct Caso {
        const char* proceso;
        const char* programa;
    };
    const Caso casos[] = {
        {"SHELL C:\\Sistemas\\ventas.exe", "C:\\Sistemas\\ventas.exe"},
        {"VENTAS.EXE", "/app/VENTAS.EXE"},
        {"shell VENTAS.EXE", "/app/VENTAS.EXE"},
        // A backslash drops the first six characters whatever they are.
        {"RUN   \\srv\\x.exe", "\\srv\\x.exe"},
    };
    for (const Caso& c : casos) {
        const ComandoMenu comando = ArmaComandoMenu(QString::fromLatin1(c.proceso), kParametros, "/app/");
        EXPECT_EQ(comando.programa, QString::fromLatin1(c.programa)) << c.proceso;
        EXPECT_EQ(comando.Texto(), comando.programa + kParametros);
    }
    EXPECT_EQ(ArmaComandoMenu("SHELL C:\\Sistemas\\ventas.exe", kParametros, "/app/").Texto(),
              "C:\\Sistemas\\ventas.exe ; @server=SRV01; @dbname=GESTION; @usuario=ana; @Password=p;w; "
              "@ParametroAdicional=CFG_7; ombu@ ; @UsuarioLogeado = JUAN; @Caja=3;");
}

TEST(ExisteArchivo, QuitaComillasYFallaSinArchivo) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath("consultas.tsd");
    EXPECT_FALSE(ExisteArchivo(ruta));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ExisteArchivo(ruta));
    EXPECT_TRUE(ExisteArchivo("\"" + ruta + "\""));
    EXPECT_FALSE(ExisteArchivo(""));
}

class MenuExesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::DB_Dll& base = db::DB();
        base.gServidor = "SRV";
        base.gDBName = "DB";
        base.gUsuario = "u";
        base.gUserPassWord = "p w";
        gUsuarioLogeado = "JUAN";
        gCaja = "1";
    }
    plat::ScriptedDialogs dialogos;
};

TEST_F(MenuExesTest, ProgramaInexistenteAvisaOpcionNoImplementada) {
    qint64 resultado = -1;
    MenuExes("SHELL \\no\\existe\\programa.exe", "X", resultado);
    EXPECT_EQ(resultado, 0);
    ASSERT_EQ(dialogos.prompts().size(), 1u);
    EXPECT_EQ(dialogos.prompts()[0].text, "Opcion no Implementada!\rComuniquese con su proveedor de sistemas");
    EXPECT_EQ(dialogos.prompts()[0].title, "Atención");
    EXPECT_EQ(dialogos.prompts()[0].style, 16);
}

// The parameter string reaches the program as one argument, untouched by any shell.
TEST_F(MenuExesTest, ArrancaSinShellConLaCadenaComoUnArgumento) {
    QTemporaryDir carpeta;
    const QString salida = carpeta.filePath("args.txt");
    const QString script = carpeta.filePath("prog.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(salida).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QString proceso = "SHELL " + script;
    proceso.replace('/', '\\');
    qint64 resultado = 0;
    MenuExes(proceso, "CFG_1", resultado);
    EXPECT_GT(resultado, 0);
    EXPECT_TRUE(dialogos.prompts().empty());

    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(salida) && reloj.elapsed() < 10000) QThread::msleep(20);
    QFile leido(salida);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(leido.readAll()),
              "1| ; @server=SRV; @dbname=DB; @usuario=u; @Password=p w; @ParametroAdicional=CFG_1; ombu@ ; "
              "@UsuarioLogeado = JUAN; @Caja=1;");
}

}  // namespace
}  // namespace global
