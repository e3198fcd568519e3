// Connection and Recordset over the embedded database: navigation, field
// types, writing back through updatable recordsets, bound parameters and
// the schema lists.

#include "platform/embedded/sqlite_test_support.h"
#include "support/test_helpers.h"

using sqlitetest::Lines;
using sqlitetest::Rows;
using sqlitetest::Scalar;

using testsupport::raisedNumber;

namespace {

using SuiteDb = sqlitetest::SuiteDatabase;

TEST_F(SuiteDb, EmptyResultIsAtBofAndEof) {
    auto rs = cn->Execute(QStringLiteral("SELECT * FROM TA_USUARIOS"));
    ASSERT_EQ(rs->State(), plat::adStateOpen);
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->FieldCount(), 6);
    EXPECT_EQ(raisedNumber([&] { rs->Fields(0).Value(); }), plat::err::AdoNoCurrentRecord);
    EXPECT_EQ(raisedNumber([&] { rs->MoveNext(); }), plat::err::AdoNoCurrentRecord);
}

TEST_F(SuiteDb, StaticCursorMovesBothWays) {
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Pan'),('2','Leche'),('3','Carne')"));
    plat::Recordset rs;
    rs.Open(QStringLiteral("SELECT CODIGO FROM TA_CCOSTO ORDER BY CODIGO"), cn, plat::adOpenStatic, plat::adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(QStringLiteral("codigo")).Value().toString().toStdString(), "3");
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(0).Value().toString().toStdString(), "2");
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.MoveFirst();
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Fields(0).Value().toString().toStdString(), "1");
}

struct FieldCase {
    const char* name;
    const char* column;
    int type;
    long size;
    plat::Variant::Type valueType;
    const char* value;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldTypes : public SuiteDb, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTypes, MapToAdoTypesAndValues) {
    cn->Execute(QStringLiteral(
        "CREATE TABLE TIPOS (V varchar(30), C char(4), NV nvarchar(10), I int, S smallint, B bit, M money, FL float, "
        "D decimal(9,2), F datetime, T text)\n"
        "INSERT INTO TIPOS VALUES ('texto', 'ab', 'ñ', 7, 2, 1, 12.5, 1.25, 3.5, '31/12/2025', 'largo')"));
    auto rs = cn->Execute(QStringLiteral("SELECT ") + QString::fromUtf8(GetParam().column) + QStringLiteral(" FROM TIPOS"));
    const plat::Field f = rs->Fields(0);
    EXPECT_EQ(f.Type(), GetParam().type);
    EXPECT_EQ(f.DefinedSize(), GetParam().size);
    EXPECT_EQ(f.Value().type(), GetParam().valueType);
    EXPECT_EQ(sqlitetest::cellText(f.Value()).toStdString(), GetParam().value);
}

using VT = plat::Variant::Type;
const FieldCase kFields[] = {
    {"Varchar", "V", plat::adVarChar, 30, VT::Text, "texto"},
    {"Char", "C", plat::adChar, 4, VT::Text, "ab  "},
    {"Nvarchar", "NV", plat::adVarWChar, 10, VT::Text, "ñ"},
    {"Int", "I", plat::adInteger, 4, VT::Integer, "7"},
    {"Smallint", "S", plat::adSmallInt, 2, VT::Integer, "2"},
    {"Bit", "B", plat::adBoolean, 2, VT::Boolean, "True"},
    {"Money", "M", plat::adCurrency, 8, VT::Currency, "12.5"},
    {"Float", "FL", plat::adDouble, 8, VT::Double, "1.25"},
    {"Decimal", "D", plat::adNumeric, 19, VT::Double, "3.5"},
    {"Datetime", "F", plat::adDBTimeStamp, 16, VT::Date, "2025-12-31 00:00:00"},
    {"Text", "T", plat::adLongVarChar, 2147483647, VT::Text, "largo"},
    {"CountExpression", "COUNT(*)", plat::adInteger, 4, VT::Integer, "1"},
    {"TextExpression", "'xy'", plat::adVarChar, 2, VT::Text, "xy"},
    {"RealExpression", "1.5", plat::adDouble, 8, VT::Double, "1.5"},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, FieldTypes, ::testing::ValuesIn(kFields),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SuiteDb, ExpressionsWithoutAliasHaveNoName) {
    auto rs = cn->Execute(QStringLiteral("SELECT COUNT(*), COUNT(*) AS TOTAL FROM TA_MENU"));
    EXPECT_EQ(rs->Fields(0).Name().toStdString(), "");
    EXPECT_EQ(rs->Fields(1).Name().toStdString(), "TOTAL");
}

TEST_F(SuiteDb, AddNewAndUpdateInsertTheErrorRow) {
    plat::Recordset rs;
    rs.Open(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), cn, plat::adOpenDynamic, plat::adLockOptimistic);
    EXPECT_TRUE(rs.column(0).keyColumn);
    EXPECT_EQ(rs.column(1).baseTable.toStdString(), "AUX_ERR");
    rs.AddNew();
    rs.Fields(QStringLiteral("Proceso")).setValue(QStringLiteral("RP_CFG"));
    rs.Fields(QStringLiteral("fecha")).setValue(QStringLiteral("09/12/26 04:22"));
    rs.Fields(QStringLiteral("Error")).setValue(2627);
    rs.Fields(QStringLiteral("Descripcion")).setValue(QString());
    rs.Fields(QStringLiteral("SQL")).setValue(QStringLiteral("INSERT INTO T VALUES ('O''Brien')"));
    rs.Fields(QStringLiteral("Usuario")).setValue(QStringLiteral("sa"));
    rs.Update();
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT ID, Proceso, fecha, Error, Descripcion, SQL, PC FROM AUX_ERR")),
              (Lines{"1|RP_CFG|2026-12-09 04:22:00|2627||INSERT INTO T VALUES ('O''Brien')|NULL"}));
}

TEST_F(SuiteDb, AddNewWithoutFieldsInsertsTheDefaults) {
    plat::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MA_ARTICULOS"), cn, plat::adOpenDynamic, plat::adLockOptimistic);
    rs.AddNew();
    EXPECT_THROW(rs.Update(), plat::RuntimeError);  // IDARTICULO allows no NULL
    rs.CancelUpdate();
    plat::Recordset audit;
    audit.Open(QStringLiteral("SELECT * FROM Control_Acceso"), cn, plat::adOpenDynamic, plat::adLockOptimistic);
    audit.AddNew();
    audit.Update();
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT ID, Maquina FROM Control_Acceso")), (Lines{"1|NULL"}));
}

TEST_F(SuiteDb, EditingARowUpdatesItByItsKey) {
    cn->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TIMEOUT', '0'), ('OTRA', '0')"));
    plat::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'"), cn,
            plat::adOpenDynamic, plat::adLockOptimistic);
    ASSERT_FALSE(rs.Eof());
    rs.Fields(QStringLiteral("Valor")).setValue(QStringLiteral("90"));
    rs.Fields(QStringLiteral("PoliticaNegocio")).setValue(false);
    rs.Update();
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT CLAVE, VALOR, POLITICANEGOCIO FROM TA_CONFIGURACION ORDER BY CLAVE")),
              (Lines{"OTRA|0|NULL", "TIMEOUT|90|False"}));
}

// Moving off a row that is being edited or added saves it first, so a
// later Update has nothing left to write (and no row to write it to).
TEST_F(SuiteDb, MovingOffAnEditedRowSavesIt) {
    cn->Execute(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('1','Pan'),('2','Leche')"));
    plat::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TA_CCOSTO ORDER BY CODIGO"), cn, plat::adOpenDynamic,
            plat::adLockOptimistic);
    rs.Fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("Pan blanco"));
    rs.MoveNext();
    EXPECT_EQ(rs.EditMode(), plat::adEditNone);
    EXPECT_EQ(rs.Fields(QStringLiteral("DESCRIPCION")).Value().toString(), QStringLiteral("Leche"));
    rs.Fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("Leche fresca"));
    rs.MoveNext();
    ASSERT_TRUE(rs.Eof());
    rs.Update();
    rs.AddNew();
    rs.Fields(QStringLiteral("CODIGO")).setValue(QStringLiteral("3"));
    rs.Fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("Carne"));
    rs.AddNew();
    rs.Fields(QStringLiteral("CODIGO")).setValue(QStringLiteral("4"));
    rs.Fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("Sal"));
    rs.MoveFirst();
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO")),
              (Lines{"1|Pan blanco", "2|Leche fresca", "3|Carne", "4|Sal"}));
}

TEST_F(SuiteDb, BoundParametersKeepTheirTypes) {
    cn->Execute(QStringLiteral("INSERT INTO MA_CUENTAS VALUES ('1', 'Activo')"));
    cn->ExecuteWithParams(QStringLiteral("INSERT INTO MV_ASIENTOS (IDASIENTO, RENGLON, FECHA, CUENTA, DEBE, HABER, DETALLE) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {plat::Variant(1), plat::Variant(1), plat::Variant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
                           plat::Variant(QStringLiteral("1")), plat::Variant::currency(10.25), plat::Variant::null(),
                           plat::Variant(QStringLiteral("O'Brien"))});
    EXPECT_EQ(Rows(*cn, QStringLiteral("SELECT FECHA, DEBE, HABER, DETALLE FROM MV_ASIENTOS")),
              (Lines{"2026-03-04 05:06:07|10.25|NULL|O'Brien"}));
}

TEST_F(SuiteDb, SchemaListsTablesViewsAndColumns) {
    auto all = cn->OpenSchema(plat::adSchemaTables);
    Lines tables;
    while (!all->Eof()) {
        tables.push_back((all->Fields(QStringLiteral("TABLE_NAME")).Value().toString() + QLatin1Char('|') +
                          all->Fields(QStringLiteral("TABLE_TYPE")).Value().toString())
                             .toStdString());
        all->MoveNext();
    }
    EXPECT_NE(std::find(tables.begin(), tables.end(), "TA_USUARIOS|TABLE"), tables.end());
    EXPECT_NE(std::find(tables.begin(), tables.end(), "V_TA_CAJAS|VIEW"), tables.end());
    for (const std::string& t : tables) EXPECT_NE(t.rfind("sqlite_", 0), 0u) << t;

    const plat::Variant none;
    EXPECT_EQ(cn->OpenSchema(plat::adSchemaTables, {none, none, plat::Variant("ta_usuarios")})->GetRows().size(), 1);
    EXPECT_EQ(cn->OpenSchema(plat::adSchemaTables, {plat::Variant("OTRA"), none, plat::Variant("TA_USUARIOS")})
                  ->GetRows()
                  .size(),
              0);

    auto columns = cn->OpenSchema(plat::adSchemaColumns, {plat::Variant(path), none, plat::Variant("TA_USUARIOS"),
                                                          plat::Variant("nombre")});
    ASSERT_FALSE(columns->Eof());
    EXPECT_EQ(columns->Fields(QStringLiteral("COLUMN_NAME")).Value().toString().toStdString(), "NOMBRE");
    EXPECT_EQ(columns->Fields(QStringLiteral("DATA_TYPE")).Value().toInteger(), plat::adVarChar);
    EXPECT_EQ(columns->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value().toInteger(), 50);
    EXPECT_FALSE(columns->Fields(QStringLiteral("IS_NULLABLE")).Value().toBool());
    // The list's own column types are ADO's, as on a server connection.
    EXPECT_EQ(columns->Fields(QStringLiteral("ORDINAL_POSITION")).Type(), plat::adUnsignedInt);
    EXPECT_EQ(columns->Fields(QStringLiteral("DATA_TYPE")).Type(), plat::adUnsignedSmallInt);
    EXPECT_EQ(columns->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Type(), plat::adUnsignedInt);
    columns->MoveNext();
    EXPECT_TRUE(columns->Eof());
}

}  // namespace
