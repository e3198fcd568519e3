#include "platform/embedded/sqlite_preopen.h"

#include "platform/embedded/sqlserver_errors.h"
#include "sqlite_test_support.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <sqlite3.h>

namespace {

using plat::embedded::DatabaseFilePath;
using plat::embedded::PreopenDatabase;
using plat::embedded::TakePreopenedDatabase;
using sqlitetest::Scalar;

class PreopenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = testsupport::CreateSuiteDatabase(dir.path());
        absolute = DatabaseFilePath(path);
    }
    // The connection string the program's own database layer writes.
    static QString Embedded(const QString& file, const QString& extra = {}) {
        return QStringLiteral("Provider=SQLite;Data Source=") + file + QStringLiteral(";User Id=sa;") + extra;
    }

    QTemporaryDir dir;
    QString path;
    QString absolute;
};

TEST_F(PreopenTest, TheConnectionTakesTheHandleWithTheServerFunctions) {
    // Named another way than the connection will name it.
    const QString relative = QDir::current().relativeFilePath(path);
    PreopenDatabase(QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')));
    auto cn = std::make_shared<plat::Connection>();
    cn->Open(Embedded(path));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT LEFT('abcdef', 2) + 'x'")), "abx");
    cn->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PREOPEN', 'si')"));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PREOPEN'")), "si");
    // Handed out once.
    EXPECT_EQ(TakePreopenedDatabase(absolute, SQLITE_OPEN_READWRITE), nullptr);
}

TEST_F(PreopenTest, OnlyAReadWriteOpenOfThatFileTakesIt) {
    PreopenDatabase(path);
    EXPECT_EQ(TakePreopenedDatabase(absolute + QStringLiteral(".otro"), SQLITE_OPEN_READWRITE), nullptr);
    auto lector = std::make_shared<plat::Connection>();
    lector->Open(Embedded(path, QStringLiteral("Mode=Read;")));
    EXPECT_EQ(Scalar(*lector, QStringLiteral("SELECT count(*) FROM TA_CONFIGURACION WHERE 1 = 0")), "0");
    sqlite3* db = TakePreopenedDatabase(absolute, SQLITE_OPEN_READWRITE);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(sqlite3_db_readonly(db, "main"), 0);
    sqlite3_close_v2(db);
    // One never taken is closed when the program ends (the leak check of
    // the sanitizer run sees it otherwise).
    PreopenDatabase(testsupport::CreateSuiteDatabase(dir.path(), QStringLiteral("nunca.db")));
}

TEST_F(PreopenTest, AFileReplacedMeanwhileIsOpenedAgain) {
    const QString otra = testsupport::CreateSuiteDatabase(dir.path(), QStringLiteral("otra.db"));
    {
        auto cn = testsupport::OpenSuiteConnection(otra);
        cn->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ARCHIVO', 'nuevo')"));
        cn->Close();
    }
    PreopenDatabase(path);
    // By then the worker has long opened the old file (were it not, it would
    // open the new one, and the connection must read that one all the same).
    QThread::msleep(200);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(otra, path));
    auto cn = std::make_shared<plat::Connection>();
    cn->Open(Embedded(path));
    EXPECT_EQ(Scalar(*cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ARCHIVO'")), "nuevo");
}

TEST_F(PreopenTest, AFileThatIsNoDatabaseIsReportedAsUsual) {
    const QString texto = dir.filePath(QStringLiteral("notas.txt"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    PreopenDatabase(texto);
    PreopenDatabase(dir.filePath(QStringLiteral("falta.db")));
    auto cn = std::make_shared<plat::Connection>();
    EXPECT_THROW(cn->Open(Embedded(texto)), plat::RuntimeError);
    ASSERT_FALSE(cn->errors().items().isEmpty());
    EXPECT_EQ(cn->errors().items().front().NativeError, plat::sqlserver::native::NotADatabase);
    EXPECT_THROW(cn->Open(Embedded(dir.filePath(QStringLiteral("falta.db")))), plat::RuntimeError);
    EXPECT_EQ(cn->errors().items().front().NativeError, plat::sqlserver::native::CannotOpenDatabase);
}

}  // namespace
