#include "global/parametros_inicio.h"

#include <gtest/gtest.h>

namespace global {
namespace {

struct CasoCadena {
    const char* nombre;
    QString cadena;
    ParametrosInicio esperado;
};
void PrintTo(const CasoCadena& c, std::ostream* os) { *os << c.nombre; }

class LeeParametrosInicioTest : public ::testing::TestWithParam<CasoCadena> {};

TEST_P(LeeParametrosInicioTest, LeeLasOchoClaves) {
    const CasoCadena& c = GetParam();
    const ParametrosInicio r = LeeParametrosInicio(c.cadena);
    EXPECT_EQ(r.servidor, c.esperado.servidor);
    EXPECT_EQ(r.dbName, c.esperado.dbName);
    EXPECT_EQ(r.usuario, c.esperado.usuario);
    EXPECT_EQ(r.password, c.esperado.password);
    EXPECT_EQ(r.usuarioLogeado, c.esperado.usuarioLogeado);
    EXPECT_EQ(r.caja, c.esperado.caja);
    EXPECT_EQ(r.parametroAdicional, c.esperado.parametroAdicional);
    EXPECT_EQ(r.menu, c.esperado.menu);
}

// Fields: parametroAdicional, menu, servidor, dbName, usuario, password, usuarioLogeado, caja.
INSTANTIATE_TEST_SUITE_P(
    Cadenas, LeeParametrosInicioTest,
    ::testing::Values(
        CasoCadena{"vacia", "", {"", "", "", "", "", "", "", "1"}},
        CasoCadena{"mayusculas_y_blancos",
                   "@SERVER = SRV01 ;@DBNAME=Gestion;@usuario=ana;@Caja=3;@PASSWORD=s3creta;",
                   {"", "", "SRV01", "Gestion", "ana", "s3creta", "", "3"}},
        // The launcher's own string, marker included.
        CasoCadena{"del_lanzador",
                   " ; @server=SRV; @dbname=DB; @usuario=u; @Password=p; @ParametroAdicional=CFG_12; ombu@ ; "
                   "@UsuarioLogeado = JUAN; @Caja=2;",
                   {"CFG_12", "", "SRV", "DB", "u", "p", "JUAN", "2"}},
        // The string the INI fallback builds (blanks after "=").
        CasoCadena{"desde_ini",
                   "@server=S; @dbname= D; @usuario= U; @Password= P; @ParametroAdicional=; @Caja=1;ombu@",
                   {"", "", "S", "D", "U", "P", "", "1"}},
        // A longer key holding a shorter one no longer feeds it.
        CasoCadena{"clave_entera", "@UsuarioLogeado=JUAN;", {"", "", "", "", "", "", "JUAN", "1"}},
        CasoCadena{"igual_en_el_valor", "@Password=a=b==c;@Usuario=x;", {"", "", "", "", "x", "a=b==c", "", "1"}},
        CasoCadena{"ultimo_sin_punto_y_coma", "@Server=SRV;@Menu=Caja diaria",
                   {"", "Caja diaria", "SRV", "", "", "", "", "1"}},
        CasoCadena{"caja_vacia", "@Caja=;", {"", "", "", "", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<CasoCadena>& caso) { return std::string(caso.param.nombre); });

TEST(LeeParametro, SaltaLasApariciones) {
    // "@Server" inside "@ServerX" is not the key; the whole key follows.
    EXPECT_EQ(LeeParametro("@ServerX=no;@Server=si;", "@Server"), QString("si"));
    EXPECT_FALSE(LeeParametro("@Servidor=x;", "@Server").has_value());
    EXPECT_FALSE(LeeParametro("@Server x;", "@Server").has_value());
}

TEST(NormalizaServidor, QuitaProtocoloYPuerto) {
    const std::pair<QString, QString> casos[] = {
        {"tcp/SRV01:1433", "SRV01"}, {"SRV01\\INST", "SRV01\\INST"}, {"SRV01:1433", "SRV01"},
        {"np/SRV02", "SRV02"},       {"", ""},
    };
    for (const auto& [entrada, salida] : casos) EXPECT_EQ(NormalizaServidor(entrada), salida) << entrada.toStdString();
}

TEST(CadenasDeConexion, IniYOracle) {
    EXPECT_EQ(CadenaDesdeIni("S", "D", "U", "P"),
              "@server=S; @dbname= D; @usuario= U; @Password= P; @ParametroAdicional=; @Caja=1;ombu@");
    EXPECT_EQ(CadenaOracle("PROD", "u", "pw"), "Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=pw;");
}

}  // namespace
}  // namespace global
