// The crp-editor program as the README's first command runs it: the demo
// database created, the window opened on it and its picture saved.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Salida {
    int estado = -1;
    QString out;
    QString err;
};

Salida Ejecuta(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    Salida s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// The options that answer without opening the editor, and the usage errors.
TEST(ProgramaEditor, OptionsAnswerWithoutTheWindow) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString programa = QStringLiteral(CRP_EDITOR_PATH);
    const QString uso = QStringLiteral("Usage: crp-editor ");
    struct Caso {
        QStringList argumentos;
        int estado;
        QString salida;   // the start of standard output
        QString errores;  // a text standard error contains ("" for empty)
    };
    const Caso casos[] = {
        {{QStringLiteral("--help")}, 0, uso, QString()},
        {{QStringLiteral("-h")}, 0, uso, QString()},
        {{QStringLiteral("--version")}, 0, QStringLiteral("crp-editor " CRP_VERSION "\n"), QString()},
        {{QStringLiteral("--create-demo")}, 2, QString(), uso},
        {{QStringLiteral("--bogus")}, 2, QString(), QStringLiteral("crp-editor: unknown option --bogus")},
    };
    for (const Caso& c : casos) {
        const Salida s = Ejecuta(programa, c.argumentos, entorno);
        const std::string que = c.argumentos.join(u' ').toStdString();
        EXPECT_EQ(s.estado, c.estado) << que;
        if (c.salida.isEmpty()) EXPECT_TRUE(s.out.isEmpty()) << que << ": " << s.out.toStdString();
        else EXPECT_TRUE(s.out.startsWith(c.salida)) << que << ": " << s.out.toStdString();
        if (c.errores.isEmpty()) EXPECT_TRUE(s.err.isEmpty()) << que << ": " << s.err.toStdString();
        else EXPECT_TRUE(s.err.contains(c.errores)) << que << ": " << s.err.toStdString();
    }
    // --version prints exactly one line.
    EXPECT_EQ(Ejecuta(programa, {QStringLiteral("--version")}, entorno).out,
              QStringLiteral("crp-editor " CRP_VERSION "\n"));
}

TEST(ProgramaEditor, CreatesTheDemoDatabaseAndSavesAPictureOfTheWindow) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("CRP_APP_FOLDER"), carpeta.path());
    entorno.insert(QStringLiteral("TEMP"), carpeta.path());
    const QString programa = QStringLiteral(CRP_EDITOR_PATH);
    const QString base = carpeta.filePath(QStringLiteral("demo/demo.db"));

    const Salida creada = Ejecuta(programa, {QStringLiteral("--create-demo"), base}, entorno);
    ASSERT_EQ(creada.estado, 0) << creada.err.toStdString();
    const QString parametros = creada.out.trimmed();
    EXPECT_TRUE(parametros.startsWith(QStringLiteral("@Server=SQLITE;@DbName=") + QFileInfo(base).absoluteFilePath()));
    EXPECT_TRUE(QFileInfo::exists(carpeta.filePath(QStringLiteral("demo/ED_GKRWLDRFBMCZ.db"))));

    const QString captura = carpeta.filePath(QStringLiteral("editor.png"));
    entorno.insert(QStringLiteral("CRP_EDITOR_SCREENSHOT"), captura);
    // Under a virtual display as the README's command runs it; offscreen where Xvfb is missing.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    Salida abierta;
    if (!xvfb.isEmpty()) {
        entorno.remove(QStringLiteral("QT_QPA_PLATFORM"));
        abierta = Ejecuta(xvfb, {QStringLiteral("-a"), programa, parametros}, entorno);
    } else {
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        abierta = Ejecuta(programa, {parametros}, entorno);
    }
    ASSERT_EQ(abierta.estado, 0) << abierta.err.toStdString();
    EXPECT_EQ(abierta.out.trimmed(), QFileInfo(captura).absoluteFilePath());
    const QImage imagen(captura);
    ASSERT_FALSE(imagen.isNull());
    EXPECT_GE(imagen.width(), 600);
    EXPECT_GE(imagen.height(), 400);
    // The start wrote the lookup catalogue into the application folder.
    EXPECT_TRUE(QFileInfo::exists(carpeta.filePath(QStringLiteral("consultas.tsd"))));
}

}  // namespace
