// Round trips from the program's start to its idle window, counted with the
// statement trace on the demo database: a store behind a slow network waits
// for each of them.

#include "support/proceso.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList LineasTraza(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lineas;
}

// The statement field of a trace line.
QString Sentencia(const QString& linea) { return linea.section(QLatin1Char('\t'), 6, 6); }

TEST(IdasArranque, AtMostTenFromTheStartToTheIdleWindowAndNoReadSentTwice) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("CRP_APP_FOLDER"), carpeta.path());
    entorno.insert(QStringLiteral("TEMP"), carpeta.path());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.remove(QStringLiteral("CRP_SQL_TRACE"));
    const QString programa = QStringLiteral(CRP_EDITOR_PATH);
    const QString base = carpeta.filePath(QStringLiteral("demo.db"));
    const testsupport::Proceso creada = testsupport::Corre(programa, {QStringLiteral("--create-demo"), base},
                                                           QByteArray(), entorno);
    ASSERT_EQ(creada.estado, 0) << creada.errores.toStdString();

    const QString traza = carpeta.filePath(QStringLiteral("sql.log"));
    entorno.insert(QStringLiteral("CRP_SQL_TRACE"), traza);
    entorno.insert(QStringLiteral("CRP_EDITOR_QUIT_WHEN_IDLE"), QStringLiteral("1"));
    const testsupport::Proceso editor =
        testsupport::Corre(programa, {creada.salida.trimmed()}, QByteArray(), entorno);
    ASSERT_EQ(editor.estado, 0) << editor.errores.toStdString();
    ASSERT_TRUE(editor.salida.startsWith(QStringLiteral("idle "))) << editor.salida.toStdString();

    const QStringList lineas = LineasTraza(traza);
    const std::string todas = lineas.join(QLatin1Char('\n')).toStdString();
    // The window filled its lists from the database: the trace saw it all.
    ASSERT_GE(lineas.size(), 3) << todas;
    EXPECT_LE(lineas.size(), 10) << todas;
    // Nothing failed on the way.
    for (const QString& l : lineas) EXPECT_FALSE(l.contains(QStringLiteral("\terror="))) << l.toStdString();
    // No read went out twice.
    QStringList lecturas;
    for (const QString& l : lineas) {
        const QString s = Sentencia(l);
        if (!s.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) continue;
        EXPECT_FALSE(lecturas.contains(s)) << "sent twice: " << s.toStdString() << "\n" << todas;
        lecturas << s;
    }
    // One BEGIN and one COMMIT at most, never nested.
    int abiertas = 0;
    for (const QString& l : lineas) {
        const QString s = Sentencia(l).trimmed();
        if (s.startsWith(QStringLiteral("BEGIN TRAN"), Qt::CaseInsensitive)) {
            ++abiertas;
            EXPECT_EQ(abiertas, 1) << todas;
        }
        if (s.startsWith(QStringLiteral("COMMIT"), Qt::CaseInsensitive)) --abiertas;
    }
    EXPECT_EQ(abiertas, 0) << todas;
}

}  // namespace
