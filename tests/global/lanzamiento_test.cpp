/*
 * Tests how a menu entry becomes a running program. ParametrosLanzamiento builds the parameter
 * string passed to child programs, ArmaComandoMenu and SeparaPrograma turn a menu's process text
 * into a program and an argument, ExisteArchivo checks a path, and MenuExes starts the program.
 * MenuExes fills the string from the current connection and reports a failure through scripted
 * operator dialogs. The launch tests write a small shell script that records its arguments to a
 * file, then poll that file, since the child runs on its own.
 */
#include "global/lanzamiento.h"

#include "db/db_dll.h"
#include "global/global_values.h"
#include "platform/core/runtime_error.h"
#include "platform/dialogs/scripted_dialogs.h"

#include "base_global.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace global {
namespace {


// The arguments go in this order: server, database, user, password, additional parameter,
// logged-in user, cash register. The ";" in the password reaches the text as it is.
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
        // So does a path written with "/": it is not put in the application folder.
        {"SHELL /opt/sistemas/ventas", "/opt/sistemas/ventas"},
    };
    for (const Caso& c : casos) {
        // A bare program name gets the application folder "/app/" put in front.
        const ComandoMenu comando = ArmaComandoMenu(QString::fromLatin1(c.proceso), kParametros, "/app/");
        EXPECT_EQ(comando.programa, QString::fromLatin1(c.programa)) << c.proceso;
        // Texto joins program and parameters with nothing between them; the parameter string
        // supplies its own leading blank.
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
    // Surrounding double quotes are removed before the check.
    EXPECT_TRUE(ExisteArchivo("\"" + ruta + "\""));
    EXPECT_FALSE(ExisteArchivo(""));
}

// Sets the connection fields and globals that MenuExes copies into the parameter string it passes
// on.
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

// A program that does not start goes to the operator first; only "Ignorar"
// goes on to "Opcion no Implementada!".
TEST_F(MenuExesTest, ProgramaInexistenteSegunLaRespuesta) {
    // Each case lists the answers given, the operator dialogs expected, and whether the final
    // notice follows.
    struct Caso {
        std::vector<int> respuestas;
        std::size_t avisos;     // operator dialogs shown
        bool opcionNoImplementada;
    };
    const Caso casos[] = {
        {{plat::mb::Ignore}, 1, true},
        {{plat::mb::Abort}, 1, false},
        {{plat::mb::Retry, plat::mb::Ignore}, 2, true},
    };
    for (const Caso& c : casos) {
        // Each case gets its own scripted dialogs and reads its prompts from them.
        plat::ScriptedDialogs guion;
        for (int r : c.respuestas) guion.answerMessage(r);
        // Starting at -1 shows that MenuExes writes 0 when nothing started.
        qint64 resultado = -1;
        MenuExes("SHELL \\no\\existe\\programa.exe", "X", resultado);
        EXPECT_EQ(resultado, 0);
        const auto& avisos = guion.prompts();
        ASSERT_EQ(avisos.size(), c.avisos + (c.opcionNoImplementada ? 1 : 0)) << c.respuestas.size();
        for (std::size_t i = 0; i < c.avisos; ++i) {
            EXPECT_TRUE(avisos[i].title.endsWith(" - MenuExes Aviso al operador!!! - 2 ")) << avisos[i].title.toStdString();
            EXPECT_EQ(avisos[i].text, "Ha ocurrido el Siguiente Error (53) " + plat::standardDescription(53));
            EXPECT_EQ(avisos[i].style, 18);
        }
        if (c.opcionNoImplementada) {
            EXPECT_EQ(avisos.back().text, "Opcion no Implementada!\rComuniquese con su proveedor de sistemas");
            EXPECT_EQ(avisos.back().title, "Atención");
            EXPECT_EQ(avisos.back().style, 16);
        }
    }
}

// A script that writes its argument count and arguments, "|" between them, to `salida`.
void EscribePrograma(const QString& ruta, const QString& salida) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes to a temporary file and renames it at the end, so LeeSalida never reads
    // half of the output.
    f.write(QString("#!/bin/sh\nprintf '%s' \"$#\" > '%1.tmp'\nfor a in \"$@\"; do printf '|%s' \"$a\" >> '%1.tmp'; done\n"
                    "mv '%1.tmp' '%1'\n")
                .arg(salida)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString LeeSalida(const QString& salida) {
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(salida) && reloj.elapsed() < 10000) QThread::msleep(20);
    QFile leido(salida);
    if (!leido.open(QIODevice::ReadOnly)) return "<sin salida>";
    return QString::fromUtf8(leido.readAll());
}

// The parameter string reaches the program as one argument, untouched by any shell.
TEST_F(MenuExesTest, ArrancaSinShellConLaCadenaComoUnArgumento) {
    QTemporaryDir carpeta;
    const QString salida = carpeta.filePath("args.txt");
    const QString script = carpeta.filePath("prog.sh");
    EscribePrograma(script, salida);

    QString proceso = "SHELL " + script;
    // A path written with backslashes is taken whole after the first six characters, so "SHELL /…"
    // keeps the script's full path.
    proceso.replace('/', '\\');
    qint64 resultado = 0;
    MenuExes(proceso, "CFG_1", resultado);
    EXPECT_GT(resultado, 0);
    EXPECT_TRUE(dialogos.prompts().empty());

    // "1|" shows one argument: the whole parameter string, blanks and semicolons included.
    EXPECT_EQ(LeeSalida(salida),
              "1| ; @server=SRV; @dbname=DB; @usuario=u; @Password=p w; @ParametroAdicional=CFG_1; ombu@ ; "
              "@UsuarioLogeado = JUAN; @Caja=1;");
}

// A menu entry's process text may carry its own argument after the program
// name, as the cash-report entries do; a folder may hold blanks.
TEST_F(MenuExesTest, ElTextoDelProcesoLlevaSuPropioArgumento) {
    QTemporaryDir raiz;
    const QString carpeta = raiz.filePath("Mis Sistemas");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString salida = raiz.filePath("args.txt");
    EscribePrograma(carpeta + "/ZA_RURAV", salida);
    ScopedEnv aplicacion("CRP_APP_FOLDER", carpeta.toLocal8Bit());

    qint64 resultado = 0;
    // With no backslash, the name is looked up in the application folder. The entry's own text
    // becomes the first argument and the parameter string the second.
    MenuExes("shell:ZA_RURAV @PARAMETROADICIONAL= CFG_7", "X", resultado);
    ASSERT_GT(resultado, 0);
    EXPECT_TRUE(dialogos.prompts().empty());
    EXPECT_EQ(LeeSalida(salida),
              "2|@PARAMETROADICIONAL= CFG_7| ; @server=SRV; @dbname=DB; @usuario=u; @Password=p w; "
              "@ParametroAdicional=X; ombu@ ; @UsuarioLogeado = JUAN; @Caja=1;");
}

// SeparaPrograma splits a process text into the program that exists on disk and the trimmed rest.
// A trailing ".EXE" in any case is dropped when only the file without it exists. When nothing
// exists, the whole text is the program and the argument is empty.
TEST(SeparaPrograma, ProgramaExistenteYElResto) {
    QTemporaryDir raiz;
    const QString carpeta = raiz.filePath("Mis Sistemas");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString programa = carpeta + "/ventas";
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Caso {
        QString texto, programa, argumento;
    };
    const Caso casos[] = {
        {programa, programa, ""},
        {programa + "  CFG_7 X ", programa, "CFG_7 X"},
        {carpeta + "/otro CFG_7", carpeta + "/otro CFG_7", ""},  // nothing exists: the whole text
        // The menu names programs with ".EXE"; their files here have no ending.
        {carpeta + "/ventas.EXE CFG_7", programa, "CFG_7"},
        {carpeta + "/ventas.exe", programa, ""},
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        const ProgramaYArgumento r = SeparaPrograma(c.texto);
        EXPECT_EQ(r.programa, c.programa) << c.texto.toStdString();
        EXPECT_EQ(r.argumento, c.argumento) << c.texto.toStdString();
    }
}

}  // namespace
}  // namespace global
