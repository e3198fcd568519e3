// The script runner on the embedded database: order of execution,
// transactions, records affected and the failure path, with statements that
// Oracle and SQLite both accept.
#include "db/script_runner.h"

#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/runtime_error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Passed as the translation string, it makes EjecutaScript translate statements for Oracle
// although cnn_ is an SQLite connection; the translation follows this string, not the connection.
const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;");

// Each test gets a new SQLite file in its own temporary directory holding table T. dir_ is
// declared before cnn_, so cnn_ is destroyed first and the file is closed before the directory
// goes.
class EjecucionDeGuion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        cadena_ = QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath(QStringLiteral("guion.db")) +
                  QStringLiteral(";Mode=Create;");
        cnn_ = Abre();
        cnn_->Execute(QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B VARCHAR(10))"));
        // The sink is installed after the CREATE TABLE so enviadas_ holds only what the script
        // sends; connections made by Abre have no sink, so the reads in Filas are not recorded.
        cnn_->setStatementSink([this](const QString& s) { enviadas_ << s; });
    }

    std::shared_ptr<plat::Connection> Abre() const {
        auto cnn = std::make_shared<plat::Connection>();
        cnn->Open(cadena_);
        return cnn;
    }

    // The values of A, read through a connection of its own (so only
    // committed rows are seen).
    QList<qint64> Filas() const {
        auto otra = Abre();
        auto rs = otra->Execute(QStringLiteral("SELECT A FROM T ORDER BY A"));
        QList<qint64> filas;
        for (; !rs->Eof(); rs->MoveNext()) filas << rs->Fields(0).Value().toInteger();
        return filas;
    }

    // EjecutaScript takes the text by reference and consumes it, so a copy is passed; an empty
    // returned string means success.
    void Ejecuta(const QString& guion, long& filas, const QString& cadenaTraduccion = kOracle) {
        QString texto = guion;
        EXPECT_EQ(db::EjecutaScript(*cnn_, cadenaTraduccion, texto, filas), QString());
    }

    QTemporaryDir dir_;
    QString cadena_;
    std::shared_ptr<plat::Connection> cnn_;
    QStringList enviadas_;
};

TEST_F(EjecucionDeGuion, EjecutaCadaSentenciaTraducidaEnSuOrden) {
    long filas = 0;
    // SET NOCOUNT ON and GO send nothing and [A] goes out as "A"; the rows go in as 2 then 1, and
    // Filas reads them back sorted.
    Ejecuta(QStringLiteral("SET NOCOUNT ON\r\nINSERT INTO T ([A], B) VALUES (2, 'x')\r\nGO\r\n"
                           "INSERT INTO T ([A], B) VALUES (1, 'y')"),
            filas);
    EXPECT_EQ(enviadas_, (QStringList{QStringLiteral("INSERT INTO T (\"A\", B) VALUES (2, 'x')"),
                                      QStringLiteral("INSERT INTO T (\"A\", B) VALUES (1, 'y')")}));
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(Filas(), (QList<qint64>{1, 2}));
}

TEST_F(EjecucionDeGuion, SinOracleLasSentenciasVanSinTraducir) {
    long filas = 0;
    Ejecuta(QStringLiteral("INSERT INTO T ([A]) VALUES (7)"), filas, cadena_);
    EXPECT_EQ(enviadas_, QStringList{QStringLiteral("INSERT INTO T ([A]) VALUES (7)")});
    EXPECT_EQ(Filas(), QList<qint64>{7});
}

TEST_F(EjecucionDeGuion, LasOrdenesDeTransaccionVanALaConexion) {
    long filas = 5;
    // Starting from 5, the single INSERT adds one record, giving 6; BEGIN and COMMIT become calls
    // on the connection, whose own texts the sink records.
    Ejecuta(QStringLiteral("BEGIN TRANSACTION INSERT INTO T VALUES (1, 'a') COMMIT TRANSACTION"), filas);
    EXPECT_EQ(filas, 6);  // added to, not reset
    EXPECT_EQ(enviadas_, (QStringList{QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("INSERT INTO T VALUES (1, 'a')"),
                                      QStringLiteral("COMMIT TRANSACTION")}));
    EXPECT_EQ(Filas(), QList<qint64>{1});

    Ejecuta(QStringLiteral("begin trans\rUPDATE T SET B = 'b'\rINSERT INTO T VALUES (2, 'c')\rrollback trans"), filas);
    EXPECT_EQ(enviadas_.last(), QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Filas(), QList<qint64>{1});
    auto rs = cnn_->Execute(QStringLiteral("SELECT B FROM T"));
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("a"));
}

TEST_F(EjecucionDeGuion, LasOrdenesDeTransaccionEnSuPropiaLinea) {
    long filas = 0;
    // Carriage returns become blanks and line feeds stay, so the INSERT goes out with a trailing "
    // \n", while the transaction texts come from the connection's own calls and carry none.
    Ejecuta(QStringLiteral("BEGIN TRANSACTION\r\nINSERT INTO T VALUES (4, 'a')\r\nCOMMIT TRANSACTION\r\n"), filas);
    EXPECT_EQ(enviadas_, (QStringList{QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("INSERT INTO T VALUES (4, 'a') \n"),
                                      QStringLiteral("COMMIT TRANSACTION")}));
    EXPECT_EQ(Filas(), QList<qint64>{4});
}

// A lone query yields no statement, so nothing is sent, the count keeps its 3 and the text stays
// whole because none of it was consumed.
TEST_F(EjecucionDeGuion, UnaConsultaSolaNoEjecutaNada) {
    long filas = 3;
    QString texto = QStringLiteral("SELECT * FROM T");
    db::EjecutaScript(*cnn_, kOracle, texto, filas);
    EXPECT_TRUE(enviadas_.isEmpty());
    EXPECT_EQ(filas, 3);
    EXPECT_EQ(texto, QStringLiteral("SELECT * FROM T"));
}

TEST_F(EjecucionDeGuion, UnaSentenciaQueFallaDetieneElGuionYDejaElErrorEnLaConexion) {
    long filas = 0;
    // Row 1 is inserted, the second INSERT repeats its key and fails, and the third is never sent:
    // two texts reach the sink and the count stops at 1.
    QString texto = QStringLiteral("INSERT INTO T VALUES (1, 'a') INSERT INTO T VALUES (1, 'b') INSERT INTO T VALUES (2, 'c')");
    EXPECT_THROW(db::EjecutaScript(*cnn_, kOracle, texto, filas), plat::RuntimeError);
    EXPECT_EQ(enviadas_.size(), 2);
    EXPECT_EQ(filas, 1);
    EXPECT_GT(cnn_->errors().Count(), 0);
    EXPECT_EQ(Filas(), QList<qint64>{1});
}

TEST_F(EjecucionDeGuion, UnFalloDejaAbiertaLaTransaccionParaQuienLlama) {
    long filas = 0;
    QString texto = QStringLiteral("BEGIN TRANSACTION INSERT INTO T VALUES (1, 'a') INSERT INTO T VALUES (1, 'b')");
    EXPECT_THROW(db::EjecutaScript(*cnn_, kOracle, texto, filas), plat::RuntimeError);
    EXPECT_GT(cnn_->errors().Count(), 0);
    // Only after the caller's rollback does the first INSERT vanish, which shows EjecutaScript
    // left its transaction open when it threw.
    cnn_->RollbackTrans();
    EXPECT_TRUE(Filas().isEmpty());
}

TEST_F(EjecucionDeGuion, UnTextoIntraducibleDetieneElGuion) {
    long filas = 0;
    // The second statement has an unclosed quote, so its translation fails with
    // InvalidProcedureCall after the first has run, and no later row is inserted.
    QString texto = QStringLiteral("INSERT INTO T VALUES (1, 'a') INSERT INTO T VALUES (2, 'b) INSERT INTO T VALUES (3, 'c')");
    try {
        db::EjecutaScript(*cnn_, kOracle, texto, filas);
        ADD_FAILURE() << "no error";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Number(), plat::err::InvalidProcedureCall);
    }
    EXPECT_EQ(Filas(), QList<qint64>{1});
}

// A successful statement clears a preset error list only when kSinResultado is its single entry;
// with another entry beside it, or another number alone, every entry stays. Each case inserts a
// new key (11, 12, 13) so the INSERT itself cannot fail.
TEST_F(EjecucionDeGuion, ElAvisoDeSinResultadoSoloSeBorraCuandoEsElUnico) {
    const long kSinResultado = 265929;
    const struct {
        std::vector<long> antes;
        int quedan;
    } casos[] = {{{kSinResultado}, 0}, {{kSinResultado, 3621}, 2}, {{-2147217900}, 1}};
    long id = 10;
    for (const auto& c : casos) {
        cnn_->errors().Clear();
        for (long n : c.antes) {
            plat::ErrorItem item;
            item.Number = n;
            cnn_->errors().Add(item);
        }
        long filas = 0;
        Ejecuta(QStringLiteral("INSERT INTO T VALUES (%1, 'a')").arg(++id), filas);
        EXPECT_EQ(cnn_->errors().Count(), c.quedan) << c.antes.front();
    }
}

}  // namespace
