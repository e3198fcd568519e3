// SQL literals and name parts: ADO type classifiers, SQLValue, and the
// helpers that take object and file names apart. None touches a connection.

#include "db/db_dll.h"
#include "db/texto_sql.h"

#include "platform/utility/utility_library.h"

#include <initializer_list>
#include <optional>

namespace db {

namespace {

// The type code of Qtype; nothing for Empty and Null; a text that is not a
// number raises the type mismatch.
std::optional<double> Codigo(const plat::Variant& Qtype) {
    // Empty and Null yield no code, so every group test built on this answers false for them
    // instead of raising.
    if (Qtype.isEmpty() || Qtype.isNull()) return std::nullopt;
    if (Qtype.type() == plat::Variant::Type::Text && !plat::IsNumeric(Qtype.text()))
        plat::raise(plat::err::TypeMismatch);
    return Qtype.toDouble();
}

// The code is compared as a double with each listed ADO constant in turn; an empty list or an
// unknown code gives false.
bool EnGrupo(const plat::Variant& Qtype, std::initializer_list<int> codigos) {
    const std::optional<double> c = Codigo(Qtype);
    if (!c) return false;
    for (int codigo : codigos)
        if (*c == codigo) return true;
    return false;
}

bool EsFecha(const plat::Variant& q) {
    return EnGrupo(q, {plat::adDate, plat::adFileTime, plat::adDBDate, plat::adDBTime, plat::adDBTimeStamp,
                       plat::adDBFileTime});
}

bool EsTexto(const plat::Variant& q) {
    return EnGrupo(q, {plat::adBSTR, plat::adChar, plat::adWChar, plat::adVarChar, plat::adLongVarChar,
                       plat::adVarWChar, plat::adLongVarWChar});
}

}  // namespace

bool DB_Dll::adodate(const plat::Variant& Qtype) { return EsFecha(Qtype); }

// The quote is returned for date and text types, and "" for everything else, Empty and Null
// included; that quote is the Tipo that makes SQLValue wrap its value in quotes.
QString DB_Dll::ADOComilla(const plat::Variant& Qtype) {
    return EsFecha(Qtype) || EsTexto(Qtype) ? QStringLiteral("'") : QString();
}

bool DB_Dll::ADOText(const plat::Variant& Qtype) { return EsTexto(Qtype); }

bool DB_Dll::ADONumeric(const plat::Variant& Qtype) {
    return EnGrupo(Qtype, {plat::adSmallInt, plat::adInteger, plat::adSingle, plat::adDouble, plat::adDecimal,
                           plat::adTinyInt, plat::adUnsignedTinyInt, plat::adUnsignedSmallInt, plat::adUnsignedInt,
                           plat::adBigInt, plat::adUnsignedBigInt, plat::adNumeric});
}

bool DB_Dll::ADOCurrency(const plat::Variant& Qtype) { return EnGrupo(Qtype, {plat::adCurrency}); }

bool DB_Dll::ADOBoolean(const plat::Variant& Qtype) { return EnGrupo(Qtype, {plat::adBoolean}); }

// Tipo "@" writes a number with a dot as decimal mark: Null gives "0", and a value the locale
// writes as 3,5 comes out as "3.5" through the comma-to-dot change.
plat::Variant DB_Dll::SQLValue(const plat::Variant& Valor, const QString& Tipo) {
    if (Tipo == QLatin1String("@")) {
        if (Valor.isNull()) return plat::Variant(QStringLiteral("0"));
        const double numero = plat::UtilityLibrary::ValorNumerico(Valor.text());
        return plat::Variant(
            plat::UtilityLibrary::CambiaCaracter(plat::Variant(numero).toString(), QStringLiteral(","), QStringLiteral(".")));
    }
    // Outside "@", Null becomes the bare keyword NULL, never quoted; any other Tipo than "'"
    // returns the text unchanged.
    if (Valor.isNull()) return plat::Variant(QStringLiteral("NULL"));
    if (Tipo == QLatin1String("'"))
        return plat::Variant(QStringLiteral("'") + texto::Comillas(Valor.text()) + QStringLiteral("'"));
    return plat::Variant(Valor.text());
}

// With two dots the owner part goes ("a.dbo.t" gives "dbo.t") whatever rnPart is; with one, part 0
// of "dbo.t" is "dbo" and any other part is "t"; part 0 of a name without a dot raises.
QString DB_Dll::stSTF(const QString& rsName, qint16 rnPart) {
    const int p = rsName.indexOf(QLatin1Char('.'));
    const bool segundo = p >= 0 && rsName.indexOf(QLatin1Char('.'), p + 1) >= 0;
    if (segundo) return StripOwner(rsName);
    if (rnPart != 0) return p < 0 ? rsName : rsName.mid(p + 1);
    if (p < 0) plat::raise(plat::err::InvalidProcedureCall);
    return rsName.left(p);
}

QString DB_Dll::AddBrackets(const QString& rObjName) {
    // Only names with a blank not already starting with "[" are wrapped: "my table" gives "[my
    // table]".
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QStringLiteral("[") + rObjName + QStringLiteral("]");
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) {
    const int flecha = rsTblName.indexOf(QStringLiteral("->"));
    if (flecha < 0) return rsTblName;
    // The blank in front of the arrow is assumed and dropped with it.
    if (flecha == 0) plat::raise(plat::err::InvalidProcedureCall);
    // "T1 ->cnn" gives "T1"; an arrow at the very start raises rather than cutting before the
    // text.
    return rsTblName.left(flecha - 1);
}

QString DB_Dll::StripBrackets(const QString& rsObjName) {
    if (!rsObjName.startsWith(QLatin1Char('['))) return rsObjName;
    // The last character is dropped whatever it is; "[a b]" gives "a b", and "[" alone gives ""
    // through the max.
    return rsObjName.mid(1, std::max<qsizetype>(0, rsObjName.size() - 2));
}

QString DB_Dll::StripOwner(const QString& rsTblName) {
    const int p = rsTblName.indexOf(QLatin1Char('.'));
    // Only the text up to the first dot is removed: "a.b.c" gives "b.c".
    return p < 0 ? rsTblName : rsTblName.mid(p + 1);
}

QString DB_Dll::StripFileName(const QString& rsFileName) {
    // Both separators are accepted.
    const int p = std::max(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    // The path comes back without its final separator ("C:\dir\f.txt" gives "C:\dir"); a bare file
    // name gives "".
    return p < 0 ? QString() : rsFileName.left(p);
}

}  // namespace db
