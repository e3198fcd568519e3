/*
 * Drives db::DB_Dll::TratamientoErrores with scripted dialog answers, then checks two things: the
 * single prompt it shows and the line it appends to the error log. Each test gets a fresh
 * temporary folder, exported as CRP_APP_FOLDER, so the default log path resolves inside it and the
 * log starts absent. The tests cover several behaviours: the call returns whatever answer was
 * scripted, the log line carries a timestamp and the answer's label, an error number of zero is
 * skipped entirely, a chosen log file is used and can be reset to the default, and a log that
 * cannot be written still yields the answer.
 */
#include "db/db_dll.h"

#include "platform/dialogs/scripted_dialogs.h"
#include "platform/os/text_file.h"
#include "platform/os/os_services.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing log
// compares as empty instead of stopping the test.
QByteArray Contenido(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

class ErrorTreatment : public ::testing::Test {
protected:
    QTemporaryDir carpeta;
    ScopedEnv app{"CRP_APP_FOLDER", QByteArray()};  // restored afterwards
    plat::ScriptedDialogs dialogs;
    db::DB_Dll capa;

    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        // Set here rather than in the member initializer, and the layer reads it whenever it
        // builds the log path. The separator test below relies on that by changing the variable
        // mid-test.
        qputenv("CRP_APP_FOLDER", carpeta.path().toLocal8Bit());
    }
    // The path the layer is expected to use while no error file has been chosen.
    QString LogPorDefecto() const { return carpeta.path() + "/TSERR.LOG"; }
};

}  // namespace

TEST_F(ErrorTreatment, ShowsTheErrorAndLogsTheAnswer) {
    dialogs.answerMessage(plat::mb::Retry);
    // The two times bracket the call. The log's stamp must equal one of them in MM-dd-yyyy
    // HH:mm:ss, which tolerates the clock crossing one second boundary during the call.
    const QDateTime antes = QDateTime::currentDateTime();
    const int r = capa.TratamientoErrores(plat::RuntimeError(3709, " Conexion cerrada ", "ADODB.Recordset"),
                                          plat::Variant(), plat::Variant("AbrirRecordset"));
    const QDateTime despues = QDateTime::currentDateTime();
    EXPECT_EQ(r, plat::mb::Retry);

    ASSERT_EQ(dialogs.prompts().size(), 1u);
    const plat::Prompt& p = dialogs.prompts()[0];
    // The title is the source, then " - " and the routine name, then the fixed warning text. The
    // blanks around the description are trimmed in the text: " Conexion cerrada " shows as
    // "Conexion cerrada".
    EXPECT_EQ(p.title, "ADODB.Recordset - AbrirRecordset Aviso al operador!!! - 5 ");
    EXPECT_EQ(p.text, "Ha ocurrido el Siguiente Error (3709) Conexion cerrada");
    // The style used when no buttons argument is given (the second parameter left as an empty
    // Variant).
    EXPECT_EQ(p.style, 18);

    const QByteArray bytes = Contenido(LogPorDefecto());
    // The fixed tail of the log line: routine, message, then the answer's label, ending in CRLF.
    const QByteArray cola = " Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error (3709) Conexion cerrada "
                            "Respondi\xF3 : Reintentar\r\n";
    ASSERT_TRUE(bytes.endsWith(cola)) << bytes.toStdString();
    // Everything before the tail must be exactly the timestamp, so no other prefix is accepted.
    const QByteArray sello = bytes.left(bytes.size() - cola.size());
    EXPECT_TRUE(sello == antes.toString("MM-dd-yyyy HH:mm:ss").toLatin1() ||
                sello == despues.toString("MM-dd-yyyy HH:mm:ss").toLatin1())
        << sello.toStdString();
}

TEST_F(ErrorTreatment, WithoutRoutineName) {
    dialogs.answerMessage(plat::mb::Ignore);
    // With no routine name the title loses its " - routine" part, and the log's Rutina field is
    // empty, which leaves two blanks after "Rutina:".
    capa.TratamientoErrores(plat::RuntimeError(-2147467259, "Fallo", "Proveedor"));
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].title, "Proveedor Aviso al operador!!! - 5 ");
    EXPECT_EQ(dialogs.prompts()[0].text, "Ha ocurrido el Siguiente Error (-2147467259) Fallo");
    EXPECT_TRUE(Contenido(LogPorDefecto()).endsWith(
        " Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147467259) Fallo Respondi\xF3 : Ignorar\r\n"));
}

TEST_F(ErrorTreatment, AnswerTexts) {
    // Each answer code with the label the log records. OK logs an empty label, so the line ends in
    // " : " followed by CRLF.
    const std::pair<int, QByteArray> casos[] = {
        {plat::mb::Cancel, "Cancelar"}, {plat::mb::Abort, "Abortar"}, {plat::mb::Retry, "Reintentar"},
        {plat::mb::Ignore, "Ignorar"},  {plat::mb::Yes, "S\xED"},     {plat::mb::No, "No"},
        {plat::mb::OK, ""},
    };
    for (const auto& [codigo, textoEsperado] : casos) {
        dialogs.answerMessage(codigo);
        // The second argument, 4, is the buttons style passed through to the prompt, as the check
        // after the loop confirms.
        EXPECT_EQ(capa.TratamientoErrores(plat::RuntimeError(5, "x", "s"), plat::Variant(4)), codigo);
        EXPECT_TRUE(Contenido(LogPorDefecto()).endsWith(" : " + textoEsperado + "\r\n")) << codigo;
    }
    EXPECT_EQ(dialogs.prompts().back().style, 4);  // the given buttons
    // Appended, one line per dialog.
    EXPECT_EQ(Contenido(LogPorDefecto()).count("\r\n"), static_cast<qsizetype>(std::size(casos)));
}

TEST_F(ErrorTreatment, ErrorNumberZeroShowsAndLogsNothing) {
    // A zero error number returns 0 at once: no prompt is shown and the log file is never created.
    EXPECT_EQ(capa.TratamientoErrores(plat::RuntimeError(0, "nada", "s")), 0);
    EXPECT_TRUE(dialogs.prompts().empty());
    EXPECT_FALSE(QFile::exists(LogPorDefecto()));
}

TEST_F(ErrorTreatment, ChosenErrorFileAndBackToTheDefault) {
    const QString propio = carpeta.path() + "/caja.log";
    // setArchivoErrores replaces the log path, and ArchivoErrores reads it back unchanged.
    capa.setArchivoErrores(plat::Variant(propio));
    EXPECT_EQ(capa.ArchivoErrores().text(), propio);
    dialogs.answerMessage(plat::mb::Abort).answerMessage(plat::mb::Abort);
    capa.TratamientoErrores(plat::RuntimeError(5, "uno", "s"));
    EXPECT_TRUE(Contenido(propio).contains("uno"));
    EXPECT_FALSE(QFile::exists(LogPorDefecto()));

    // An empty text returns the layer to the default path under the app folder.
    capa.setArchivoErrores(plat::Variant(""));
    capa.TratamientoErrores(plat::RuntimeError(5, "dos", "s"));
    EXPECT_TRUE(Contenido(LogPorDefecto()).contains("dos"));
    EXPECT_FALSE(Contenido(propio).contains("dos"));
}

TEST_F(ErrorTreatment, FolderEndingInASeparatorGetsNoSecond) {
    // The trailing "/" must not produce "//" in the built path.
    qputenv("CRP_APP_FOLDER", (carpeta.path() + "/").toLocal8Bit());
    EXPECT_EQ(capa.RutaArchivoErrores(), carpeta.path() + "/TSERR.LOG");
}

TEST_F(ErrorTreatment, AnUnwritableFileStillReturnsTheAnswer) {
    // gLogErr is set directly to a path under folders that do not exist, so writing the log fails;
    // the scripted answer must still come back and the prompt still be shown.
    capa.gLogErr = carpeta.path() + "/no/existe/TSERR.LOG";
    dialogs.answerMessage(plat::mb::Retry);
    EXPECT_EQ(capa.TratamientoErrores(plat::RuntimeError(5, "x", "s")), plat::mb::Retry);
    EXPECT_EQ(dialogs.prompts().size(), 1u);
}
