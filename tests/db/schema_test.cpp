/*
 * Checks the layer's schema helpers against a test base holding one table and one view. They cover
 * which tables and fields are found, the exact ALTER TABLE text AddField sends, when VerCampoDB
 * adds a missing field, and the prompt shown when the catalogue query fails. enviadas holds the
 * statements the layer sent, so tests assert on their exact text and on their count.
 */
#include "db/db_dll.h"
#include "db_test_support.h"

#include "platform/dialogs/scripted_dialogs.h"

#include <gtest/gtest.h>

using plat::Variant;

namespace {

class Schema : public dbtest::CapaSobreBase {
protected:
    QStringList Esquema() const override {
        return {"CREATE TABLE TA_USUARIOS (nombre varchar(20))",
                "CREATE VIEW V_TA_CAJAS AS SELECT nombre FROM TA_USUARIOS"};
    }
};

}  // namespace

TEST_F(Schema, TablesAndColumns) {
    EXPECT_TRUE(capa.ExisteTablaDB("TA_USUARIOS"));
    // Names are trimmed and matched regardless of case, and a view counts as a table.
    EXPECT_TRUE(capa.ExisteTablaDB(" ta_usuarios "));
    EXPECT_TRUE(capa.ExisteTablaDB("V_TA_CAJAS"));
    EXPECT_FALSE(capa.ExisteTablaDB("TA_NADA"));
    EXPECT_TRUE(capa.ExisteCampoDB("TA_USUARIOS", " NOMBRE "));
    EXPECT_FALSE(capa.ExisteCampoDB("TA_USUARIOS", "CLAVE"));
    EXPECT_FALSE(capa.ExisteCampoDB("TA_NADA", "nombre"));

    // With the Oracle provider, ExisteCampoDB reports true even for the missing CLAVE, and shows
    // no prompt.
    capa.gProveedor = "OraOLEDB.Oracle.1";  // the shared instance's provider decides
    EXPECT_TRUE(capa.ExisteCampoDB("TA_USUARIOS", "CLAVE"));
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(Schema, AddFieldStatements) {
    struct Caso {
        QString tabla, campo, tipo;
        bool nulos;
        Variant defecto;
        QString enviada;
    };
    // Each case pairs a table, field, type, nullability and default with the exact text sent.
    // Nullability gives " Null " or " Not Null "; a default adds a constraint named DF_table_field
    // holding the default's text; a null default adds nothing, leaving the trailing blank.
    const Caso casos[] = {
        {"TA_USUARIOS", "NUEVO", "varchar(10)", true, Variant("''"),
         "ALTER TABLE dbo.TA_USUARIOS ADD NUEVO varchar(10) Null  CONSTRAINT DF_TA_USUARIOS_NUEVO DEFAULT ('')"},
        {"TA_USUARIOS", "CANTIDAD", "int", false, Variant(0),
         "ALTER TABLE dbo.TA_USUARIOS ADD CANTIDAD int Not Null  CONSTRAINT DF_TA_USUARIOS_CANTIDAD DEFAULT (0)"},
        {"TA_USUARIOS", "NOTA", "varchar(40)", true, Variant(), "ALTER TABLE dbo.TA_USUARIOS ADD NOTA varchar(40) Null "},
    };
    for (const Caso& c : casos) {
        capa.AddField(c.tabla, c.campo, c.tipo, c.nulos, c.defecto);
        EXPECT_EQ(enviadas->last(), c.enviada);
        EXPECT_EQ(capa.gCnn()->errors().Count(), 0) << c.enviada.toStdString();
        EXPECT_TRUE(capa.ExisteCampoDB(c.tabla, c.campo));
    }
}

TEST_F(Schema, VerCampoDB) {
    // With the flag false, the missing field is neither created nor queried with a statement, yet
    // the result is true.
    EXPECT_TRUE(capa.VerCampoDB("TA_USUARIOS", "CLAVE", false, "varchar(10)"));
    EXPECT_FALSE(capa.ExisteCampoDB("TA_USUARIOS", "CLAVE"));
    EXPECT_TRUE(enviadas->isEmpty());

    // A missing table also returns true without sending anything.
    EXPECT_TRUE(capa.VerCampoDB("TA_NADA", "CLAVE", true, "varchar(10)"));
    EXPECT_TRUE(enviadas->isEmpty());

    // With the flag true and the table present, one ALTER TABLE creates the field.
    EXPECT_TRUE(capa.VerCampoDB("TA_USUARIOS", "CLAVE", true, "varchar(10)"));
    EXPECT_TRUE(capa.ExisteCampoDB("TA_USUARIOS", "CLAVE"));
    EXPECT_EQ(enviadas->size(), 1);

    EXPECT_TRUE(capa.VerCampoDB("TA_USUARIOS", "CLAVE", true, "varchar(10)"));
    EXPECT_EQ(enviadas->size(), 1);  // already there: nothing added
}

TEST_F(Schema, CatalogueFailureAsksTheOperator) {
    // Closing the connection makes the catalogue lookup fail. The prompt names VerificaCampos as
    // the routine, and Abort makes the lookup report false.
    capa.gCnn()->Close();
    dialogs.answerMessage(plat::mb::Abort);
    EXPECT_FALSE(capa.ExisteTablaDB("TA_USUARIOS"));
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].title.endsWith(" - VerificaCampos Aviso al operador!!! - 5 "));
}
