// crp-editor --create-demo never replaces a file: neither the database named
// nor the statistics file beside it, which every database of the folder shares.

#include "support/proceso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Escribe(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(contenido);
}

// Every file of the folder with its content.
QMap<QString, QByteArray> Contenido(const QString& carpeta) {
    QMap<QString, QByteArray> archivos;
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        archivos.insert(nombre, QFileInfo(dir.filePath(nombre)).isSymLink() ? QByteArray("<link>")
                                                                              : Lee(dir.filePath(nombre)));
    return archivos;
}

TEST(CreaDemo, RefusesToReplaceTheDatabaseOrTheSharedStatisticsFile) {
    struct Caso {
        const char* que;
        const char* archivo;                 // the FILE argument
        QMap<QString, QByteArray> antes;     // files in the folder beforehand
        bool enlaceRoto;                     // FILE is a link to nothing
        const char* nombrado;                // the file the message names
    };
    const Caso casos[] = {
        {"the database exists", "ventas.db", {{"ventas.db", "the store's sales"}}, false, "ventas.db"},
        {"another database's statistics file is there", "demo.db",
         {{"ventas.db", "the store's sales"}, {"ED_GKRWLDRFBMCZ.db", "statistics of ventas.db"}}, false,
         "ED_GKRWLDRFBMCZ.db"},
        {"both exist", "ventas.db", {{"ventas.db", "sales"}, {"ED_GKRWLDRFBMCZ.db", "statistics"}}, false, "ventas.db"},
        {"FILE is a link to nothing", "enlace.db", {}, true, "enlace.db"},
        {"FILE is the statistics file's own name", "ED_GKRWLDRFBMCZ.db", {}, false, "ED_GKRWLDRFBMCZ.db"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        for (auto it = c.antes.begin(); it != c.antes.end(); ++it) Escribe(carpeta.filePath(it.key()), it.value());
        if (c.enlaceRoto) {
            ASSERT_TRUE(QFile::link(carpeta.filePath(QStringLiteral("nowhere.db")), carpeta.filePath(QLatin1String(c.archivo))));
        }
        const QMap<QString, QByteArray> antes = Contenido(carpeta.path());

        const QString archivo = carpeta.filePath(QLatin1String(c.archivo));
        const testsupport::Proceso p =
            testsupport::Corre(QStringLiteral(CRP_EDITOR_PATH), {QStringLiteral("--create-demo"), archivo});
        EXPECT_EQ(p.estado, 1);
        EXPECT_TRUE(p.salida.isEmpty()) << p.salida.toStdString();
        EXPECT_TRUE(p.errores.contains(carpeta.filePath(QLatin1String(c.nombrado)))) << p.errores.toStdString();
        EXPECT_EQ(Contenido(carpeta.path()), antes) << "nothing may be touched";
    }
}

TEST(CreaDemo, ASecondRunOnTheSameFileIsRefusedAndKeepsTheFirst) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString archivo = carpeta.filePath(QStringLiteral("demo.db"));
    const testsupport::Proceso primera =
        testsupport::Corre(QStringLiteral(CRP_EDITOR_PATH), {QStringLiteral("--create-demo"), archivo});
    ASSERT_EQ(primera.estado, 0) << primera.errores.toStdString();
    const QMap<QString, QByteArray> hecho = Contenido(carpeta.path());
    EXPECT_EQ(hecho.keys(), (QStringList{QStringLiteral("ED_GKRWLDRFBMCZ.db"), QStringLiteral("demo.db")}));

    const testsupport::Proceso segunda =
        testsupport::Corre(QStringLiteral(CRP_EDITOR_PATH), {QStringLiteral("--create-demo"), archivo});
    EXPECT_EQ(segunda.estado, 1);
    EXPECT_TRUE(segunda.errores.contains(archivo + QStringLiteral(" exists already"))) << segunda.errores.toStdString();
    EXPECT_EQ(Contenido(carpeta.path()), hecho);
}

}  // namespace
