#include "global/sentencias.h"

#include <gtest/gtest.h>

namespace global {
namespace {

class SentenciasTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCampos = QVector<CampoSQL>(1);
        gSentencias = QStringList{QString()};
    }
    void Agrega(const char* nombre, QString valor, const char* tipo, bool nueva) {
        AgregaCampo(QString::fromLatin1(nombre), valor, QString::fromLatin1(tipo), nueva);
    }
    QString condicion;
};

TEST_F(SentenciasTest, InsertConTextos) {
    Agrega("Maquina", "PC1", "'", true);
    Agrega("Usuario", "ANA", "'", false);
    ArmaSentencia(gCampos, gSentencias, "Control_Acceso", false, condicion, false);
    ASSERT_EQ(gSentencias.size(), 3);
    EXPECT_EQ(gSentencias[0], "");
    EXPECT_EQ(gSentencias[1], "INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')");
    EXPECT_EQ(gSentencias[2], "");
    // The field list was reset to one empty pair.
    ASSERT_EQ(gCampos.size(), 1);
    EXPECT_TRUE(gCampos[0].nombre.isEmpty());
}

TEST_F(SentenciasTest, UpdateAgregaWhereSoloCuandoFalta) {
    Agrega("A", "1", "", true);
    Agrega("B", "x", "'", false);
    condicion = "ID = 3";
    ArmaSentencia(gCampos, gSentencias, "T", true, condicion, true);
    EXPECT_EQ(gSentencias[1], "UPDATE T SET A = 1,B = 'x'  WHERE ID = 3");
    EXPECT_EQ(condicion, " WHERE ID = 3");
    // Kept fields serve the next statement; a condition holding "where" stays as it is.
    condicion = "where ID = 4";
    ArmaSentencia(gCampos, gSentencias, "T", true, condicion, false);
    EXPECT_EQ(gSentencias[3], "UPDATE T SET A = 1,B = 'x' where ID = 4");
    EXPECT_EQ(gSentencias.size(), 5);
}

TEST_F(SentenciasTest, ValoresNullYApostrofes) {
    // The value is stored as given: its apostrophes doubled, the caller's variable untouched.
    QString apellido = "O'Brien";
    AgregaCampo("Apellido", apellido, "'", true);
    EXPECT_EQ(apellido, "O'Brien");
    EXPECT_EQ(gCampos[0].literal, "'O''Brien'");
    for (const char* nulo : {"null", "NULL", "Null"}) {
        Agrega("C", nulo, "'", true);
        EXPECT_EQ(gCampos[0].literal, "Null") << nulo;
    }
}

TEST_F(SentenciasTest, SinListaNuevaQuedaElParVacioDelPrincipio) {
    Agrega("A", "1", "", false);
    ArmaSentencia(gCampos, gSentencias, "T", false, condicion, false);
    EXPECT_EQ(gSentencias[1], "INSERT INTO T (,A) VALUES (,1)");
}

}  // namespace
}  // namespace global
