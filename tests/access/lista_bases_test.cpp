// The list of known databases without a window: the list-input rules, the
// key, the line registration writes and the bytes appended to the file.

#include "access/lista_bases.h"

#include "access_fixture.h"
#include "platform/utility/utility_library.h"

#include <optional>

namespace acceso {
namespace {

using accesstest::AccesoTest;

struct CasoLinea {
    const char* nombre;
    QString linea;
    std::optional<QStringList> campos;
};

class CamposLineaTest : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(CamposLineaTest, LeeCincoCamposConLasReglasDeListas) {
    const CasoLinea& c = GetParam();
    EXPECT_EQ(CamposLinea(c.linea), c.campos);
}

INSTANTIATE_TEST_SUITE_P(
    Lineas, CamposLineaTest,
    ::testing::Values(
        CasoLinea{"Simple", "GESTION / SRV01,GESTION,sa,ABC,srv01:1500",
                  QStringList{"GESTION / SRV01", "GESTION", "sa", "ABC", "srv01:1500"}},
        CasoLinea{"BlancosAlrededor", "  A / B ,\tA , u,  p  ,  srv  ", QStringList{"A / B", "A", "u", "p", "srv"}},
        CasoLinea{"ComillasConComa", "\"C:\\a,b / SQLITE\", \"C:\\a,b\" ,x,y,SQLITE",
                  QStringList{"C:\\a,b / SQLITE", "C:\\a,b", "x", "y", "SQLITE"}},
        CasoLinea{"CamposVacios", ",,,,", QStringList{"", "", "", "", ""}},
        CasoLinea{"ComillaDentroDeUnCampo", "A / B,A\"x,u,p,s", QStringList{"A / B", "A\"x", "u", "p", "s"}},
        CasoLinea{"FaltaUnCampo", "A / B,A,u,p", std::nullopt},
        CasoLinea{"SobraUnCampo", "A / B,A,u,p,s,t", std::nullopt},
        CasoLinea{"ComaAlFinal", "A / B,A,u,p,s,", std::nullopt},
        CasoLinea{"ComillaSinCerrar", "\"A / B,A,u,p,s", std::nullopt},
        CasoLinea{"TextoTrasLaComilla", "\"A / B\"x,A,u,p,s", std::nullopt}),
    [](const ::testing::TestParamInfo<CasoLinea>& i) { return std::string(i.param.nombre); });

TEST(ClaveConexionTest, BaseYServidorEnMayusculasSinPuerto) {
    EXPECT_EQ(ClaveConexion(" gestion ", " srv01:1500 "), "GESTION / SRV01");
    EXPECT_EQ(ClaveConexion("Gestion", "srv01\\inst"), "GESTION / SRV01\\INST");
    EXPECT_EQ(ClaveConexion("g", "a:1:2"), "G / A");
}

TEST(LineaRegistroTest, CincoCamposQueSeLeenIgual) {
    const std::optional<QString> linea = LineaRegistro(" gestion ", " srv01:1500 ");
    ASSERT_TRUE(linea);
    const QString codificada = plat::UtilityLibrary::CodificaTexto("gestion");
    EXPECT_EQ(*linea, "GESTION / SRV01,gestion,gestion," + codificada + ",srv01:1500");

    // A path holding a comma is written in quotes and reads back whole.
    const std::optional<QString> conComa = LineaRegistro("/datos/caja,2024.db", "SQLITE");
    ASSERT_TRUE(conComa);
    const std::optional<LineaBase> leida = LeeLineaBase(*conComa);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->clave, "/DATOS/CAJA,2024.DB / SQLITE");
    EXPECT_EQ(leida->dbName, "/datos/caja,2024.db");
    EXPECT_EQ(plat::UtilityLibrary::DecodificaTexto(leida->password), "/datos/caja,2024.db");
    EXPECT_EQ(leida->servidor, "SQLITE");
}

TEST(LineaRegistroTest, RechazaLoQueNoSePuedeLeerIgual) {
    for (const QString& base : {QStringLiteral("a,\"b"), QStringLiteral("caja\u4e2d"), QStringLiteral("a\r\nb")}) {
        QString motivo;
        EXPECT_FALSE(LineaRegistro(base, "srv", &motivo)) << base.toStdString();
        EXPECT_FALSE(motivo.isEmpty());
    }
}

using ArchivoBasesTest = AccesoTest;

TEST_F(ArchivoBasesTest, LeeLasLineasValidasYNumeraLasIlegibles) {
    EscribeBases("A / S,A,u,p,s\r\n\r\nmal,linea\r\nB / S,B,u,p,s\n\"sin,cerrar,x,y,z\r\nC / S,C,u,p,s");
    const ListaBases lista = LeeListaBases(Bases());
    EXPECT_EQ(lista.estado, ListaBases::Estado::Leida);
    ASSERT_EQ(lista.lineas.size(), 3);
    EXPECT_EQ(lista.lineas[0].clave, "A / S");
    EXPECT_EQ(lista.lineas[1].clave, "B / S");
    EXPECT_EQ(lista.lineas[2].clave, "C / S");
    EXPECT_EQ(lista.ilegibles, (QVector<int>{3, 5}));

    EXPECT_EQ(LeeListaBases(carpeta.filePath("no-existe.txt")).estado, ListaBases::Estado::NoExiste);
}

TEST_F(ArchivoBasesTest, AgregarConservaLosBytesYCierraLaUltimaLinea) {
    // A file written elsewhere in Windows-1252, its last line without CR LF.
    const QByteArray antes = "CA\xd1" "A / S,CA\xd1" "A,u,p,s";
    EscribeBases(antes);
    ASSERT_TRUE(AgregaLineaBase(Bases(), QStringLiteral("A\u00d1O / S,a\u00f1o,a\u00f1o,P,s")));
    EXPECT_EQ(LeeBases(), antes + "\r\nA\xd1O / S,a\xf1o,a\xf1o,P,s\r\n");

    ASSERT_TRUE(AgregaLineaBase(Bases(), "B / S,B,B,P,s"));
    EXPECT_EQ(LeeBases(), antes + "\r\nA\xd1O / S,a\xf1o,a\xf1o,P,s\r\nB / S,B,B,P,s\r\n");
}

TEST_F(ArchivoBasesTest, AgregarCreaElArchivoYFallaConMotivo) {
    ASSERT_TRUE(AgregaLineaBase(Bases(), "A / S,A,A,P,s"));
    EXPECT_EQ(LeeBases(), QByteArray("A / S,A,A,P,s\r\n"));

    QString error;
    EXPECT_FALSE(AgregaLineaBase(carpeta.filePath("falta/BASES.TXT"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace acceso
