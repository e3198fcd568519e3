// How a script is normalised and cut into statements, and which statements
// are dropped, without a database.
#include "db/script_runner.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// nombre labels the case in failure output and also becomes the test's name, so it may hold only
// letters, digits and underscores.
struct CasoCorte {
    const char* nombre;
    const char* guion;
    std::vector<const char*> sentencias;
};

// Found by googletest through argument-dependent lookup, it prints a case as its name instead of a
// dump of its bytes.
void PrintTo(const CasoCorte& c, std::ostream* os) { *os << c.nombre; }

class CorteDeGuion : public ::testing::TestWithParam<CasoCorte> {};

// Each statement the splitter yields is copied into vistas and the lists are compared whole, so
// order, dropped keywords and leftover line feeds all count.
TEST_P(CorteDeGuion, CortaEnLasPalabrasClave) {
    const CasoCorte& c = GetParam();
    QString guion = QString::fromUtf8(c.guion);
    db::NormalizaScript(guion);
    QStringList vistas;
    db::RecorreScript(guion, [&](QStringView s) { vistas << s.toString(); });
    QStringList esperadas;
    for (const char* s : c.sentencias) esperadas << QString::fromUtf8(s);
    EXPECT_EQ(vistas, esperadas);
}

// The splitter drops SET NOCOUNT and GO, yields BEGIN TRANSACTION as "SET TRANSACTION" and the
// COMMIT or ROLLBACK forms as bare upper-case words while other statements keep their case, yields
// nothing for a lone SELECT, and matches keywords even inside a name, as LAST_UPDATE shows; IF
// lines come out on their own, since dropping them is FiltraSentencia's part.
INSTANTIATE_TEST_SUITE_P(
    Guiones, CorteDeGuion,
    ::testing::Values(
        CasoCorte{"nocount_y_go",
                  "SET NOCOUNT ON\r\nINSERT INTO T VALUES (1)\r\nGO\r\nINSERT INTO T VALUES (2)",
                  {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"}},
        CasoCorte{"transaccion_confirmada", "BEGIN TRANSACTION INSERT INTO T VALUES (1) COMMIT TRANSACTION",
                  {"SET TRANSACTION", "INSERT INTO T VALUES (1)", "COMMIT"}},
        CasoCorte{"transaccion_deshecha_minusculas", "begin trans delete from t rollback trans",
                  {"SET TRANSACTION", "delete from t", "ROLLBACK"}},
        CasoCorte{"lote_con_retornos", "BEGIN TRANSACTION \r\r\rUPDATE T SET A = 1\rDELETE T\r",
                  {"SET TRANSACTION", "UPDATE T SET A = 1", "DELETE T"}},
        CasoCorte{"solo_consulta", "SELECT * FROM T", {}},
        CasoCorte{"vacio", "", {}},
        CasoCorte{"palabra_dentro_de_un_nombre", "UPDATE T SET LAST_UPDATE = 1", {"UPDATE T SET LAST_", "UPDATE = 1"}},
        CasoCorte{"if_grant_create_go",
                  "IF NOT EXISTS (SELECT 1) CREATE TABLE X (A INT) GO GRANT SELECT ON X TO U IF EXISTS (SELECT 2) "
                  "DROP TABLE Y",
                  {"IF NOT EXISTS (SELECT 1)", "CREATE TABLE X (A INT)", "GRANT SELECT ON X TO U",
                   "IF EXISTS (SELECT 2)", "DROP TABLE Y"}},
        CasoCorte{"go_entre_lineas", "drop table a\r\ngo\r\nalter table b add c int",
                  {"drop table a", "alter table b add c int"}},
        // Carriage returns become blanks; the line feeds stay in the statements.
        CasoCorte{"saltos_de_linea", "INSERT INTO A VALUES (1)\r\nINSERT INTO A VALUES (2)",
                  {"INSERT INTO A VALUES (1) \n", "INSERT INTO A VALUES (2)"}},
        CasoCorte{"nocount_off_minusculas", "set nocount off INSERT INTO A VALUES (1)", {"INSERT INTO A VALUES (1)"}}),
    [](const ::testing::TestParamInfo<CasoCorte>& caso) { return std::string(caso.param.nombre); });

TEST(CorteDeGuionConsumo, ElTextoQuedaConLoNoConsumido) {
    QString guion = QStringLiteral("-- nada que ejecutar");
    // Text with no statement keyword produces no call and is left unchanged.
    db::RecorreScript(guion, [](QStringView) {});
    EXPECT_EQ(guion, QStringLiteral("-- nada que ejecutar"));

    guion = QStringLiteral("x INSERT INTO A VALUES (1) DELETE A");
    db::RecorreScript(guion, [](QStringView) {});
    // Once the last statement is handled the whole text, the leading "x" included, has been
    // consumed.
    EXPECT_EQ(guion, QString());

    // When handling a statement raises, the text keeps that statement and the rest.
    guion = QStringLiteral("INSERT INTO A VALUES (1) DELETE A UPDATE A SET B = 1");
    int vistas = 0;
    EXPECT_THROW(db::RecorreScript(guion,
                                   [&](QStringView s) {
                                       ++vistas;
                                       if (s.startsWith(u"DELETE")) throw std::runtime_error("falla");
                                   }),
                 std::runtime_error);
    // INSERT was handled and DELETE raised, so UPDATE was never reached.
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(guion, QStringLiteral("DELETE A UPDATE A SET B = 1"));
}

// Records what reaches the destination, one line per call.
class Registro : public db::DestinoGuion {
public:
    // Markers stand for the three transaction calls so their order among the statements can be
    // checked.
    void IniciaTransaccion() override { llamadas << QStringLiteral("<iniciar>"); }
    void ConfirmaTransaccion() override { llamadas << QStringLiteral("<confirmar>"); }
    void DeshaceTransaccion() override { llamadas << QStringLiteral("<deshacer>"); }
    // Every statement reports 2 records, so the count grows by twice the number of statements
    // executed.
    long Ejecuta(const QString& sentencia) override {
        llamadas << sentencia;
        return 2;
    }
    QStringList llamadas;
};

TEST(GuionSobreUnDestino, TraduceFiltraYLlevaLasOrdenesDeTransaccion) {
    // Only the provider part is given, which is enough to select the Oracle translation.
    const QString oracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;");
    Registro destino;
    long filas = 1;
    QString guion = QStringLiteral(
        "BEGIN TRANSACTION\r\nIF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (ISNULL(A,0))\r\n"
        "IF EXISTS (SELECT 1 FROM T) DELETE T WHERE F = '2026-01-31'\r\nCOMMIT TRANSACTION\r\n"
        "ROLLBACK");
    // IF NOT EXISTS is dropped, ISNULL becomes NVL, the quoted date becomes a TO_DATE call, and a
    // bare ROLLBACK still reaches the destination as an undo. Three statements run, so the count
    // goes 1 + 3 × 2 = 7.
    EXPECT_EQ(db::EjecutaScript(destino, oracle, guion, filas), QString());
    EXPECT_EQ(destino.llamadas,
              (QStringList{QStringLiteral("<iniciar>"), QStringLiteral("INSERT INTO T VALUES (NVL(A,0)) \n"),
                           QStringLiteral("IF EXISTS (SELECT 1 FROM T)"),
                           QStringLiteral("DELETE T WHERE F = TO_DATE('31/01/2026','DD/MM/YYYY') \n"),
                           QStringLiteral("<confirmar>"), QStringLiteral("<deshacer>")}));
    EXPECT_EQ(filas, 7);
    EXPECT_EQ(guion, QString());
}

TEST(FiltroDeSentencias, DescartaLoQueOracleNoEjecuta) {
    const struct {
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"SET NOCOUNT ON", ""},
        {"INSERT INTO T VALUES (1) set nocount  on", ""},
        {"IF NOT EXISTS (SELECT 1 FROM T)", ""},
        {"if not exist x", ""},
        {"IF EXISTS (SELECT 1 FROM T)", "IF EXISTS (SELECT 1 FROM T)"},
        {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (1)"},
    };
    // SET NOCOUNT anywhere in a statement, in any case and with extra blanks, empties all of it,
    // and so does a leading IF NOT EXIST or IF NOT EXISTS; IF EXISTS passes unchanged.
    for (const auto& c : casos)
        EXPECT_EQ(db::FiltraSentencia(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

}  // namespace
