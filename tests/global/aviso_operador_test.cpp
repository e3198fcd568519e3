/*
 * Tests AvisoOperador, which shows a runtime error to the operator in a dialog, appends one line
 * to TSERR.LOG in the TEMP folder, and returns the button pressed. The fixture points TEMP at a
 * fresh QTemporaryDir and restores it afterwards. ScriptedDialogs supplies the queued answer and
 * records each prompt so its text, title and style can be checked. Other cases cover error 0 being
 * skipped, an unwritable folder, the button-to-word mapping and the log path.
 */
#include "global/aviso_operador.h"

#include "platform/dialogs/scripted_dialogs.h"
#include "platform/os/text_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace global {
namespace {

// Points TEMP at a fresh folder so the error file can be read back.
class AvisoOperadorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        // Both the value and whether TEMP existed are kept, so TearDown can unset it instead of
        // leaving it set to an empty value.
        temp = qgetenv("TEMP");
        hadTemp = qEnvironmentVariableIsSet("TEMP");
        qputenv("TEMP", carpeta.path().toLocal8Bit());
    }
    void TearDown() override {
        if (hadTemp) qputenv("TEMP", temp);
        else qunsetenv("TEMP");
    }
    QStringList Lineas() { return plat::ReadLines1252(carpeta.filePath("TSERR.LOG")); }

    QTemporaryDir carpeta;
    QByteArray temp;
    bool hadTemp = false;
    plat::ScriptedDialogs dialogos;
};

TEST_F(AvisoOperadorTest, MuestraYAnotaLaRespuesta) {
    dialogos.answerMessage(plat::mb::Retry);
    // The description's surrounding spaces must be trimmed in the message text checked below.
    const plat::RuntimeError error(3709, "  Conexion cerrada ", "ADODB.Recordset");
    EXPECT_EQ(AvisoOperador(error, 18, "Cfg"), plat::mb::Retry);

    ASSERT_EQ(dialogos.prompts().size(), 1u);
    const plat::Prompt& p = dialogos.prompts()[0];
    EXPECT_EQ(p.text, "Ha ocurrido el Siguiente Error (3709) Conexion cerrada");
    // The routine name follows the error source, joined with " - ".
    EXPECT_EQ(p.title, "ADODB.Recordset - Cfg Aviso al operador!!! - 2 ");
    EXPECT_EQ(p.style, 18);

    const QStringList lineas = Lineas();
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].endsWith(
        " Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3709) Conexion cerrada Respondió : Reintentar"))
        << lineas[0].toStdString();
    // The line must start with a 19-character timestamp, since "MM-dd-yyyy HH:mm:ss" is exactly 19
    // characters long.
    EXPECT_TRUE(QDateTime::fromString(lineas[0].left(19), "MM-dd-yyyy HH:mm:ss").isValid()) << lineas[0].toStdString();
}

TEST_F(AvisoOperadorTest, SinRutinaYConRespuestaOK) {
    dialogos.answerMessage(plat::mb::OK);
    EXPECT_EQ(AvisoOperador(plat::RuntimeError(-2147467259, "Falla", "Proveedor"), 0), plat::mb::OK);
    // With no routine given, the title has no " - " part and "Rutina:" is followed by nothing; OK
    // maps to an empty word after "Respondió :".
    EXPECT_EQ(dialogos.prompts()[0].title, "Proveedor Aviso al operador!!! - 2 ");
    const QStringList lineas = Lineas();
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].endsWith(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147467259) Falla Respondió : "))
        << lineas[0].toStdString();
}

TEST_F(AvisoOperadorTest, ErrorCeroNoMuestraNiAnota) {
    // Error number 0 returns 0 with no prompt and no log file.
    EXPECT_EQ(AvisoOperador(plat::RuntimeError(0, "nada")), 0);
    EXPECT_TRUE(dialogos.prompts().empty());
    EXPECT_FALSE(QFile::exists(carpeta.filePath("TSERR.LOG")));
}

TEST(AvisoOperadorSinCarpeta, ElDialogoSeMuestraIgual) {
    const QByteArray antes = qgetenv("TEMP");
    const bool habia = qEnvironmentVariableIsSet("TEMP");
    // Writing the log fails in this folder, yet the answer must still come back; TEMP is restored
    // by hand because this test has no fixture.
    qputenv("TEMP", "/no/existe/carpeta");
    plat::ScriptedDialogs dialogos;
    dialogos.answerMessage(plat::mb::Ignore);
    EXPECT_EQ(AvisoOperador(plat::RuntimeError(53, "File not found"), 18, "X"), plat::mb::Ignore);
    EXPECT_EQ(dialogos.prompts().size(), 1u);
    if (habia) qputenv("TEMP", antes);
    else qunsetenv("TEMP");
}

TEST(PalabraRespuesta, PorBoton) {
    const std::pair<int, const char*> casos[] = {{4, "Reintentar"}, {5, "Ignorar"}, {3, "Abortar"}, {2, "Cancelar"},
                                                 {6, "Sí"},         {7, "No"},      {1, ""}};
    // Each button code gives the word written after "Respondió :" in the log, and code 1 gives an
    // empty word.
    for (const auto& [boton, palabra] : casos) EXPECT_EQ(PalabraRespuesta(boton), QString::fromUtf8(palabra)) << boton;
}

TEST(ArchivoAvisoOperador, CarpetaDeTemporales) {
    const QByteArray antes = qgetenv("TEMP");
    const bool habia = qEnvironmentVariableIsSet("TEMP");
    qputenv("TEMP", "/var/tmp/x/");
    // The file name is appended directly to a TEMP value that already ends in a slash.
    EXPECT_EQ(ArchivoAvisoOperador(), "/var/tmp/x/TSERR.LOG");
    if (habia) qputenv("TEMP", antes);
    else qunsetenv("TEMP");
}

}  // namespace
}  // namespace global
