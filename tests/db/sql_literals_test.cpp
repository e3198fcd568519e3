/*
 * Checks static helpers of DB_Dll that build SQL text: classifiers that place a type code into
 * date, text, numeric, currency or boolean groups and pick its quote, SQLValue, which turns a
 * value into a literal of a given kind, and helpers that split or wrap object and file names. The
 * classifiers accept a code or its text. raisedNumber runs a call and gives the number of the
 * error it raised, which the tests compare with plat::err codes.
 */
#include "db/db_dll.h"
#include "support/test_helpers.h"

#include <QLocale>
#include <gtest/gtest.h>


using db::DB_Dll;
using plat::Variant;

using testsupport::raisedNumber;

TEST(TypeClassifiers, GroupsOfTypeCodes) {
    struct Case {
        Variant qtype;
        bool fecha;
        const char* comilla;
        bool texto, numerico, moneda, booleano;
    };
    // Codes in the date and text groups take an apostrophe as quote and all others none; an empty
    // or null value falls in no group and, unlike a non-numeric text, raises nothing.
    const Case cases[] = {
        {Variant(135), true, "'", false, false, false, false},
        {Variant("135"), true, "'", false, false, false, false},  // the text of a code counts as the code
        {Variant(7), true, "'", false, false, false, false},
        {Variant(200), false, "'", true, false, false, false},
        {Variant(8), false, "'", true, false, false, false},
        {Variant(3), false, "", false, true, false, false},
        {Variant(131), false, "", false, true, false, false},
        {Variant(6), false, "", false, false, true, false},       // currency is its own group
        {Variant(11), false, "", false, false, false, true},
        {Variant(), false, "", false, false, false, false},
        {Variant::null(), false, "", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtype.text().toStdString());
        EXPECT_EQ(DB_Dll::adodate(c.qtype), c.fecha);
        EXPECT_EQ(DB_Dll::ADOComilla(c.qtype), QString::fromLatin1(c.comilla));
        EXPECT_EQ(DB_Dll::ADOText(c.qtype), c.texto);
        EXPECT_EQ(DB_Dll::ADONumeric(c.qtype), c.numerico);
        EXPECT_EQ(DB_Dll::ADOCurrency(c.qtype), c.moneda);
        EXPECT_EQ(DB_Dll::ADOBoolean(c.qtype), c.booleano);
    }
}

TEST(TypeClassifiers, ATextThatIsNoNumberIsATypeMismatch) {
    const Variant abc("abc");
    EXPECT_EQ(raisedNumber([&] { DB_Dll::ADOText(abc); }), plat::err::TypeMismatch);
    EXPECT_EQ(raisedNumber([&] { DB_Dll::adodate(abc); }), plat::err::TypeMismatch);
    EXPECT_EQ(raisedNumber([&] { DB_Dll::ADOComilla(abc); }), plat::err::TypeMismatch);
}

TEST(SQLValue, Literals) {
    struct Case {
        Variant valor;
        QString tipo;
        QString esperado;
    };
    // Kind "'" quotes the text, "" passes it bare and "@" makes a number, with anything
    // non-numeric, empty or null becoming 0; under the other kinds null becomes the keyword NULL,
    // while an empty value quoted gives ''. Every result is a text Variant.
    const Case cases[] = {
        {Variant("abc"), "'", "'abc'"},
        {Variant("abc"), "", "abc"},
        {Variant(), "'", "''"},
        {Variant::null(), "'", "NULL"},
        {Variant::null(), "", "NULL"},
        {Variant::null(), "@", "0"},
        {Variant(1234.5), "@", "1234.5"},
        {Variant("12"), "@", "12"},
        {Variant("x1"), "@", "0"},
        {Variant(""), "@", "0"},
        // Apostrophes inside a text literal are doubled.
        {Variant("O'Brien"), "'", "'O''Brien'"},
        {Variant("x'); DELETE FROM T; --"), "'", "'x''); DELETE FROM T; --'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.valor.text() + " / " + c.tipo).toStdString());
        const Variant v = DB_Dll::SQLValue(c.valor, c.tipo);
        EXPECT_EQ(v.type(), Variant::Type::Text);
        EXPECT_EQ(v.text(), c.esperado);
    }
    EXPECT_EQ(DB_Dll::SQLValue(Variant("abc")).text(), "'abc'");  // the default kind is text
}

TEST(SQLValue, NumbersUseAPointWhateverTheRegion) {
    const QLocale anterior;
    // A region whose decimal separator is a comma; the old default is restored before the check so
    // later tests run with it.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const QString v = DB_Dll::SQLValue(Variant(1234.5), "@").text();
    QLocale::setDefault(anterior);
    EXPECT_EQ(v, "1234.5");
}

TEST(NameParts, TakingNamesApart) {
    using F = std::function<QString(const QString&)>;
    struct Case {
        const char* operacion;
        F f;
        QString entrada, esperado;
    };
    // The lambdas fix stSTF's index so it fits the same function type as the one-argument helpers.
    const F stf0 = [](const QString& s) { return DB_Dll::stSTF(s, 0); };
    const F stf1 = [](const QString& s) { return DB_Dll::stSTF(s, 1); };
    // With two parts, stSTF index 0 gives the owner and 1 the name; with three, both give
    // everything after the first dot; a single part with index 1 comes back whole. AddBrackets
    // wraps only a name with a blank that is not already bracketed. StripFileName cuts at the last
    // backslash or slash and gives an empty text when there is none.
    const Case cases[] = {
        {"stSTF 0", stf0, "dbo.MA_CUENTAS", "dbo"},
        {"stSTF 1", stf1, "dbo.MA_CUENTAS", "MA_CUENTAS"},
        {"stSTF 0", stf0, "srv.dbo.MA_CUENTAS", "dbo.MA_CUENTAS"},
        {"stSTF 1", stf1, "srv.dbo.MA_CUENTAS", "dbo.MA_CUENTAS"},
        {"stSTF 1", stf1, "MA_CUENTAS", "MA_CUENTAS"},
        {"AddBrackets", DB_Dll::AddBrackets, "Mis Datos", "[Mis Datos]"},
        {"AddBrackets", DB_Dll::AddBrackets, "[Mis Datos]", "[Mis Datos]"},
        {"AddBrackets", DB_Dll::AddBrackets, "Datos", "Datos"},
        {"StripConnect", DB_Dll::StripConnect, "CLIENTES -> Base remota", "CLIENTES"},
        {"StripConnect", DB_Dll::StripConnect, "CLIENTES->Base", "CLIENTE"},
        {"StripConnect", DB_Dll::StripConnect, "CLIENTES", "CLIENTES"},
        {"StripBrackets", DB_Dll::StripBrackets, "[Mis Datos]", "Mis Datos"},
        {"StripBrackets", DB_Dll::StripBrackets, "[Datos", "Dato"},
        {"StripBrackets", DB_Dll::StripBrackets, "Datos]", "Datos]"},
        {"StripBrackets", DB_Dll::StripBrackets, "[", ""},
        {"StripOwner", DB_Dll::StripOwner, "dbo.T", "T"},
        {"StripOwner", DB_Dll::StripOwner, "T", "T"},
        {"StripFileName", DB_Dll::StripFileName, "C:\\Datos\\caja.mdb", "C:\\Datos"},
        {"StripFileName", DB_Dll::StripFileName, "C:\\Datos\\", "C:\\Datos"},
        {"StripFileName", DB_Dll::StripFileName, "caja.mdb", ""},
        {"StripFileName", DB_Dll::StripFileName, "", ""},
        {"StripFileName", DB_Dll::StripFileName, "/srv/datos/caja.db", "/srv/datos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operacion) + " " + c.entrada.toStdString());
        EXPECT_EQ(c.f(c.entrada), c.esperado);
    }
}

TEST(NameParts, InvalidArguments) {
    // A name with no owner part has nothing for index 0, and an arrow with nothing before it
    // leaves no name; both raise InvalidProcedureCall.
    EXPECT_EQ(raisedNumber([] { DB_Dll::stSTF("MA_CUENTAS", 0); }), plat::err::InvalidProcedureCall);
    EXPECT_EQ(raisedNumber([] { DB_Dll::StripConnect("->Base"); }), plat::err::InvalidProcedureCall);
}
