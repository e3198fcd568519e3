// Translation of SQL Server statements into Oracle's dialect.
#include "db/oracle_dialect.h"

#include "platform/core/runtime_error.h"
#include "platform/ado/variant.h"

#include <gtest/gtest.h>

namespace {

// The translator acts only when the connection text names the Oracle provider, matched without
// regard to case.
const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User ID=u;");
// A SQL Server connection text, for which OracleDicc returns its input unchanged.
const QString kSqlServer = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Initial Catalog=db;");

// One translation case: nombre names the generated test, entrada is the SQL Server text, and
// esperado is the exact Oracle text, blanks included.
struct Caso {
    const char* nombre;
    const char* entrada;
    const char* esperado;
};

// Lets gtest print a failing parameter by its name instead of by its raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class TraduccionOracle : public ::testing::TestWithParam<Caso> {};

// The comparison is exact, so doubled blanks matter. For example, "SELECT TOP 3 * FROM T" becomes
// "SELECT  * FROM T  WHERE ROWNUM <= 3  ": TOP and its number are cut out and the limit is
// appended, joined with AND when a WHERE exists. With ORDER BY or GROUP BY, the statement is
// instead wrapped as SELECT * FROM (...) WHERE ROWNUM <= n, so the limit applies after sorting.
TEST_P(TraduccionOracle, TraduceComoSeEspera) {
    const Caso& c = GetParam();
    // Both texts are decoded from UTF-8, so the "\xC2\xA0" pairs in the cases reach the translator
    // as single no-break spaces.
    EXPECT_EQ(db::OracleDicc(kOracle, QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado));
}

// Blanks matter: each rule leaves the ones its concatenation produces.
INSTANTIATE_TEST_SUITE_P(
    Reglas, TraduccionOracle,
    ::testing::Values(
        // One word or none: only LEN changes.
        Caso{"len_solo", "len", "LENGTH"},
        Caso{"una_palabra_intacta", "ISNULL(X)", "ISNULL(X)"},
        Caso{"len_con_blanco_delante", " LEN", " LEN"},
        Caso{"vacio", "", ""},
        // A no-break space separates words as any other white space.
        Caso{"una_palabra_entre_espacios_duros", "ISNULL(X)\xC2\xA0 \xC2\xA0", "ISNULL(X)\xC2\xA0 \xC2\xA0"},

        // Rule 1 without a tail: the limit is appended.
        Caso{"top_sin_where", "SELECT TOP 3 * FROM T", "SELECT  * FROM T  WHERE ROWNUM <= 3  "},
        Caso{"top_con_where", "SELECT TOP 1 * FROM T WHERE A = 1", "SELECT  * FROM T WHERE A = 1  AND ROWNUM <= 1  "},
        Caso{"top_minusculas_blancos", "select top   7 a from t", "select  a from t  WHERE ROWNUM <= 7  "},
        // Rule 1 with a tail: sorted or grouped first, limited outside.
        Caso{"top_order_by", "SELECT TOP 10 CODIGO FROM T WHERE A = 1 ORDER BY CODIGO",
             "SELECT * FROM (SELECT CODIGO FROM T WHERE A = 1 ORDER BY CODIGO) WHERE ROWNUM <= 10"},
        Caso{"top_group_y_order", "SELECT TOP 2 A, COUNT(*) FROM T GROUP BY A ORDER BY A",
             "SELECT * FROM (SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A) WHERE ROWNUM <= 2"},
        Caso{"top_order_by_desc", "SELECT TOP 1 CODIGO FROM TA_CONFIG_RPTS ORDER BY CODIGO DESC",
             "SELECT * FROM (SELECT CODIGO FROM TA_CONFIG_RPTS ORDER BY CODIGO DESC) WHERE ROWNUM <= 1"},
        Caso{"top_sin_blanco_no_aplica", "SELECT TOPE FROM T", "SELECT TOPE FROM T"},

        // Table hints of SQL Server are removed.
        Caso{"sugerencia_nolock", "SELECT A FROM T with(nolock) WHERE B = 1", "SELECT A FROM T  WHERE B = 1"},
        Caso{"sugerencias_varias", "SELECT * FROM T WITH ( NOLOCK , ROWLOCK )", "SELECT * FROM T "},
        Caso{"sugerencia_y_top", "SELECT TOP 1 A FROM T with(nolock) WHERE B = 1",
             "SELECT  A FROM T  WHERE B = 1  AND ROWNUM <= 1  "},
        Caso{"with_sin_sugerencia_intacto", "SELECT WITHIN FROM T WITH (X)", "SELECT WITHIN FROM T WITH (X)"},

        // Rule 2.
        Caso{"len_formas", "SELECT LEN(A), LEN (B), len  (C), Len   (D), LEN    (E), LEN     (F) FROM T",
             "SELECT LENGTH(A), LENGTH(B), LENGTH(C), LENGTH(D), LENGTH(E), LEN     (F) FROM T"},
        Caso{"len_pegado_no_cambia", "SELECT XLEN(A) FROM T", "SELECT XLEN(A) FROM T"},

        // Rule 3.
        Caso{"corchetes", "SELECT [Mis Datos] FROM T", "SELECT \"Mis Datos\" FROM T"},

        // Rule 4.
        Caso{"fecha_dmy", "SELECT * FROM T WHERE FECHA >= '31/12/2025'",
             "SELECT * FROM T WHERE FECHA >= TO_DATE('31/12/2025','DD/MM/YYYY')"},
        Caso{"fecha_iso", "SELECT * FROM T WHERE F = '2026-01-31'",
             "SELECT * FROM T WHERE F = TO_DATE('31/01/2026','DD/MM/YYYY')"},
        Caso{"fecha_corta", "SELECT * FROM T WHERE F = '1/2/25'",
             "SELECT * FROM T WHERE F = TO_DATE('01/02/2025','DD/MM/YYYY')"},
        Caso{"fecha_ya_convertida", "SELECT * FROM T WHERE F = TO_DATE('31/01/2026','DD/MM/YYYY')",
             "SELECT * FROM T WHERE F = TO_DATE('31/01/2026','DD/MM/YYYY')"},
        Caso{"fecha_repetida", "SELECT * FROM T WHERE F BETWEEN '01/01/2026' AND '01/01/2026' OR G = '2026-01-01'",
             "SELECT * FROM T WHERE F BETWEEN TO_DATE('01/01/2026','DD/MM/YYYY') AND "
             "TO_DATE('01/01/2026','DD/MM/YYYY') OR G = TO_DATE('01/01/2026','DD/MM/YYYY')"},
        Caso{"no_fechas", "SELECT * FROM T WHERE A = 'ABC' AND B = '31/02/2025' AND C = '12'",
             "SELECT * FROM T WHERE A = 'ABC' AND B = '31/02/2025' AND C = '12'"},
        Caso{"fecha_tras_otro_literal", "INSERT INTO T VALUES ('x', '01/01/2026')",
             "INSERT INTO T VALUES ('x', TO_DATE('01/01/2026','DD/MM/YYYY'))"},

        // Rules 5, 6, 8, 9 and 10.
        Caso{"charindex", "SELECT Charindex('x',A) FROM T", "SELECT InStr('x',A) FROM T"},
        Caso{"convert_103", "SELECT CONVERT(NVARCHAR,FECHA,103), convert(int,B) FROM T WHERE CODIGO = 103",
             "SELECT TO_CHAR(FECHA,'DD/MM/YYYY'), TO_NUMBER(B) FROM T WHERE CODIGO = 103"},
        Caso{"convert_con_blanco_no_cambia", "SELECT CONVERT( NVARCHAR,A,103) FROM T",
             "SELECT CONVERT( NVARCHAR,A,103) FROM T"},
        Caso{"103_tras_otro_parentesis", "SELECT TO_CHAR(ROUND(A,103)) FROM T", "SELECT TO_CHAR(ROUND(A,103)) FROM T"},
        Caso{"103_al_principio", "103 (103) x", "103 (103) x"},
        Caso{"substring_isnull", "SELECT SUBSTRING(A,1,2), ISNULL(A,0), isnull(b,'') FROM T",
             "SELECT SUBSTR(A,1,2), NVL(A,0), NVL(b,'') FROM T"},

        // Rule 7.
        Caso{"vacios", "SELECT * FROM T WHERE A = '' AND B=''", "SELECT * FROM T WHERE A  IS NULL  AND B IS NULL "},
        Caso{"distinto_de_vacio", "SELECT * FROM T WHERE A <> ''", "SELECT * FROM T WHERE A <> ''"},
        Caso{"vacio_antes_del_where", "UPDATE T SET A = '' WHERE B = ''", "UPDATE T SET A = '' WHERE B  IS NULL "},

        // All together, in their order.
        Caso{"todas", "SELECT TOP 5 [Cod], LEN(Nombre) FROM T WHERE F > '2025-12-31' AND X = '' ",
             "SELECT  \"Cod\", LENGTH(Nombre) FROM T WHERE F > TO_DATE('31/12/2025','DD/MM/YYYY') AND X  IS NULL   "
             "AND ROWNUM <= 5  "}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

// The literal forms read as dates, with the DD/MM/YYYY they become.
TEST(TraduccionOracleFechas, FormasQueSeLeenComoFecha) {
    // Day-first forms with "/", "-" or "." are accepted, as are year-first forms and an optional
    // time. Two-digit years map as shown: 25 to 2025, 99 to 1999. An impossible day such as
    // 29/02/2025, a month above 12, a three-digit year and a malformed time are rejected.
    const struct {
        const char* literal;
        const char* fecha;  // "" when the literal is not a date
    } casos[] = {
        {"31/12/2025", "31/12/2025"},     {"1/2/2025", "01/02/2025"},        {"1-2-25", "01/02/2025"},
        {"31.12.99", "31/12/1999"},       {"2026-01-31", "31/01/2026"},      {"2026/1/5", "05/01/2026"},
        {" 31/12/2025 ", "31/12/2025"},   {"31/12/2025 10:30", "31/12/2025"}, {"2025-12-31T10:30:15.25", "31/12/2025"},
        {"29/02/2024", "29/02/2024"},     {"29/02/2025", ""},                {"12/31/2025", ""},
        {"31/12/202", ""},                {"31/12/2025 25:00", ""},          {"2025-12-31 10:3", ""},
        {"31/12/2025 10:30:15.5", ""},    {"31/12/2025 x", ""},              {"2025", ""},
        {"", ""},                         {"0000-01-01", ""},                {"123/12/2025", ""},
    };
    for (const auto& c : casos) {
        QString fecha;
        // Returns whether the literal reads as a date and, when it does, writes it as DD/MM/YYYY
        // into fecha.
        const bool es = db::FechaLiteral(QString::fromUtf8(c.literal), fecha);
        // An empty expected text marks a literal that must be rejected.
        EXPECT_EQ(es, *c.fecha != '\0') << c.literal;
        // The same forms as the system's date parser.
        EXPECT_EQ(es, plat::ParseDate(QString::fromUtf8(c.literal)).isValid()) << c.literal;
        // fecha is only compared for accepted literals; after a rejection its value is not
        // checked.
        if (es) {
            EXPECT_EQ(fecha, QString::fromUtf8(c.fecha)) << c.literal;
        }
    }
}

TEST(TraduccionOracleGuarda, SinOracleEnLaConexionNadaCambia) {
    // Without the Oracle provider, even a text with an unclosed quote comes back unchanged instead
    // of raising an error.
    for (const char* texto : {"SELECT TOP 5 * FROM T", "len", "SELECT * FROM T WHERE A = 'sin cerrar"}) {
        const QString entrada = QString::fromUtf8(texto);
        EXPECT_EQ(db::OracleDicc(kSqlServer, entrada), entrada) << texto;
        // An empty connection text counts as not Oracle.
        EXPECT_EQ(db::OracleDicc(QString(), entrada), entrada) << texto;
    }
    // A lower-case provider name still triggers translation, so the single word len becomes
    // LENGTH.
    EXPECT_EQ(db::OracleDicc(QStringLiteral("provider=oraoledb.oracle.1"), QStringLiteral("len")),
              QStringLiteral("LENGTH"));
}

TEST(TraduccionOracleGuarda, ElResultadoDeTopYaNoTieneTop) {
    // Covers the appended-limit form, the wrapped ORDER BY form and a GROUP BY form without ORDER
    // BY.
    for (const char* texto : {"SELECT TOP 3 * FROM T", "SELECT TOP 10 CODIGO FROM T WHERE A = 1 ORDER BY CODIGO",
                              "SELECT TOP 2 A FROM T GROUP BY A"}) {
        const QString r = db::OracleDicc(kOracle, QString::fromUtf8(texto));
        // Checked without regard to case, so no lower-case "top" may survive either.
        EXPECT_FALSE(r.contains(QStringLiteral("TOP"), Qt::CaseInsensitive)) << r.toStdString();
    }
}

TEST(TraduccionOracleFallos, TextosIntraduciblesLevantanElErrorDeEjecucion) {
    // An unclosed quote, an odd count of quotes, and TOP with no number or nothing after it cannot
    // be translated.
    for (const char* texto : {"SELECT * FROM T WHERE A = 'X", "SELECT 'a', 'b', ' FROM T", "SELECT TOP 5",
                              "SELECT TOP    "}) {
        try {
            db::OracleDicc(kOracle, QString::fromUtf8(texto));
            // Reached only when OracleDicc returned instead of throwing.
            ADD_FAILURE() << "no error for: " << texto;
        } catch (const plat::RuntimeError& e) {
            // Every untranslatable text must raise the invalid-procedure-call error number.
            EXPECT_EQ(e.Number(), plat::err::InvalidProcedureCall) << texto;
        }
    }
}

}  // namespace
