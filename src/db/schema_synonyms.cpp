// Schema tests (does a table or a column exist, add a column) and the
// synonym mapping that sends ordinary users to the restricted copies of a
// few tables and views.

#include "db/db_dll.h"
#include "db/texto_sql.h"

#include "platform/core/step_runner.h"

#include <array>

namespace db {

namespace {

// One row of the mapping: a table or view name and the restricted copy that replaces it for
// ordinary users.
struct Sinonimo {
    const char* tabla;
    const char* restringida;
    // Programs for which the row does not apply.
    std::array<const char*, 2> exceptoEn;
};

// In the order they are applied.
const Sinonimo kSinonimos[] = {
    {"MA_CUENTAS", "SS_MA_CUENTAS", {nullptr, nullptr}},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", {"PIRCA", "TORDO"}},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", {nullptr, nullptr}},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", {"ALCOR", "VENTISCA"}},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", {nullptr, nullptr}},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", {nullptr, nullptr}},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", {nullptr, nullptr}},
};

// Where a name is replaced: the character before it and the one after it.
const std::pair<const char*, const char*> kContextos[] = {
    {" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."},
};

// Replaces the name only where one of the kContextos pairs frames it, and keeps the framing
// characters. For example, "(MA_CUENTAS." becomes "(SS_MA_CUENTAS.". A name at the very start or
// end of the text, or followed by a comma, is left alone. conLlave adds the "{" before and "."
// after pair.
QString Mapea(QString sql, const QString& tabla, const QString& restringida, bool conLlave) {
    auto reemplaza = [&](const char* antes, const char* despues) {
        const QString a = QLatin1String(antes), d = QLatin1String(despues);
        sql = texto::Reemplaza(sql, a + tabla + d, a + restringida + d);
    };
    for (const auto& [antes, despues] : kContextos) reemplaza(antes, despues);
    if (conLlave) reemplaza("{", ".");
    return sql;
}

// A row is skipped only when the program name matches one of its non-null exceptions; null slots
// are ignored.
bool Aplica(const Sinonimo& s, const QString& programa) {
    for (const char* excepto : s.exceptoEn)
        if (excepto && texto::Igual(programa, QLatin1String(excepto))) return false;
    return true;
}

}  // namespace

// For administrators, and for statements naming MV_ASIENTOS when Confidencialidad() is false, no
// name is mapped; only QuitaAdmin is applied.
QString DB_Dll::SS_TSinonimos(const QString& SQL) {
    if (gEsAdmin) return texto::QuitaAdmin(SQL);
    if (texto::Contiene(SQL, QStringLiteral("MV_ASIENTOS")) && !Confidencialidad()) return texto::QuitaAdmin(SQL);

    const QString programa = NombreEjecutable();
    QString sql = SQL;
    // True only for the first row, MA_CUENTAS. Only that row gets the "{" context, and only its
    // "@Admin_" form is restored to the plain name. The restore runs after Mapea, so the restored
    // name stays unmapped. Mapped names such as SS_MA_CUENTAS are not matched again, because "_"
    // never frames a name.
    bool primera = true;
    for (const Sinonimo& s : kSinonimos) {
        const QString tabla = QLatin1String(s.tabla);
        if (Aplica(s, programa)) sql = Mapea(sql, tabla, QLatin1String(s.restringida), primera);
        if (primera) sql = texto::Reemplaza(sql, QStringLiteral("@Admin_") + tabla, tabla);
        primera = false;
    }
    return texto::QuitaAdmin(sql);
}

// True when a row of the schema list has `valor` in the column `campo`
// (trimmed, ignoring case). Failures go to the operator dialog; leaving on
// its answer counts as not found.
static bool BuscaEnEsquema(DB_Dll& base, int lista, const QVector<plat::Variant>& restricciones,
                           const QString& campo, const QString& valor) {
    bool existe = false;
    std::shared_ptr<plat::Recordset> rs;
    // Opening the schema list and scanning it are separate steps, so a failure in either reaches
    // the same handler.
    const std::vector<plat::Step> pasos = {
        [&] { rs = base.gCnn()->OpenSchema(lista, restricciones); },
        [&] {
            // A null recordset counts as not found.
            if (!rs) return;
            // Stops at the first matching row, at end of file, or when the recordset is closed.
            for (; rs->State() != plat::adStateClosed && !rs->Eof(); rs->MoveNext()) {
                if (texto::Igual(rs->Fields(campo).Value().text().trimmed(), valor.trimmed())) {
                    existe = true;
                    return;
                }
            }
        },
    };
    auto manejador = [&](const plat::RuntimeError& e) -> int {
        return base.TratamientoErrores(e, plat::Variant(), QStringLiteral("VerificaCampos"));
    };
    if (!plat::RunSteps(pasos, manejador)) return false;
    return existe;
}

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    return BuscaEnEsquema(*this, plat::adSchemaTables, {}, QStringLiteral("TABLE_NAME"), Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // With an Oracle provider every column is reported as existing, so VerCampoDB never adds a
    // column there.
    if (texto::Contiene(Shared().gProveedor, QStringLiteral("ORACLE"))) return true;
    // Restrictions are catalog gDBName, any schema, table Tabla and any column.
    return BuscaEnEsquema(*this, plat::adSchemaColumns,
                          {plat::Variant(gDBName), plat::Variant(), plat::Variant(Tabla), plat::Variant()},
                          QStringLiteral("COLUMN_NAME"), Campo);
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const plat::Variant& ValorDefault) {
    const std::vector<plat::Step> pasos = {
        [&] {
            // Example: Tabla "CLIENTES", Campo "EMAIL", Tipo "INT", not null, default 0 gives
            // "ALTER TABLE dbo.CLIENTES ADD EMAIL INT Not Null  CONSTRAINT DF_CLIENTES_EMAIL
            // DEFAULT (0)". The default text goes in verbatim, so a text default must carry its
            // own quotes.
            QString sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                          QStringLiteral(" ") + Tipo +
                          (PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "));
            if (!ValorDefault.isEmpty())
                sql += QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + QStringLiteral("_") + Campo.trimmed() +
                       QStringLiteral(" DEFAULT (") + ValorDefault.toString() + QStringLiteral(")");
            long registros = 0;
            EjecutaConsultaSQL(sql, registros);
        },
    };
    auto manejador = [&](const plat::RuntimeError& e) -> int {
        return TratamientoErrores(e, plat::Variant(), QStringLiteral("errAddField"));
    };
    // The result is ignored; a failure only reaches the operator dialog.
    plat::RunSteps(pasos, manejador);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const plat::Variant& ValorDefault) {
    // The column is added only when asked, when the table exists and when the column is missing.
    // The result is always true.
    if (Agregar && ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo))
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

}  // namespace db
