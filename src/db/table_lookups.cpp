// Table lookups: one-call SELECTs that return one fact (a maximum, a minimum,
// whether a row exists, one column of the first matching row).

#include "db/db_dll.h"
#include "db/texto_sql.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

namespace db {

namespace {

// Appended right after the table name by ExisteEnTablaImpl and SentenciaDatosTabla; BuscaMinimo
// writes its own hint with two blanks.
const QString kConNolock = QStringLiteral(" with(nolock)");

// Opens a new forward-only, read-only recordset on the statement.
std::shared_ptr<plat::Recordset> Abre(const QString& sql, const std::shared_ptr<plat::Connection>& cnn) {
    auto rs = std::make_shared<plat::Recordset>();
    rs->Open(sql, cnn, plat::adOpenForwardOnly, plat::adLockReadOnly, plat::adCmdUnspecified);
    return rs;
}

bool TieneFila(plat::Recordset& rs) {
    // A closed recordset, or one whose Bof is set after opening, counts as having no row; Eof is
    // not consulted.
    return rs.State() != plat::adStateClosed && !rs.Bof();
}

// The first row's column as text (Null and Empty as ""), or nothing when
// the recordset has no row.
std::optional<QString> PrimerValor(plat::Recordset& rs, const QString& columna) {
    if (!TieneFila(rs)) return std::nullopt;
    return plat::UtilityLibrary::ValorCampo(rs.Fields(columna).Value()).text();
}

// A number read from the start of the value, written back as text.
QString NumeroDe(const QString& valor) {
    // "12abc" gives "12", so a numeric lookup value is pasted without its trailing text.
    return plat::Variant(plat::Val(valor)).toString().trimmed();
}

// Only these three codes count as numeric; other numeric ADO types fall to the last branch of the
// lookups and are pasted exactly as given.
bool EsNumerico(int tipo) { return tipo == plat::adInteger || tipo == plat::adSingle || tipo == plat::adDouble; }

// The operator dialog of the lookups.
int AvisoAlOperador(const plat::RuntimeError& e) {
    // The button chosen is handed back to RunSteps as the handler's answer, so the operator
    // decides what happens to the failed step.
    return plat::Dialogs().MsgBox(e.Description(), plat::mb::AbortRetryIgnore + plat::mb::Critical,
                                  QStringLiteral("Aviso al Operador"));
}

}  // namespace

// ---- Maximum and minimum ----------------------------------------------------------

plat::Variant DB_Dll::BuscaMaximoImpl(const QString& QueTabla, const QString& QueCampo, const plat::Variant& Tipo,
                                      plat::Variant* Condicion) {
    // Each call builds and opens its own MAX query without the nolock hint; when there is no row
    // the result stays Empty and crudo is left untouched.
    auto consulta = [&](const QString& condicion, QString* crudo) -> plat::Variant {
        QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (!condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + condicion.trimmed();
        std::shared_ptr<plat::Recordset> rs = Abre(sql, gCnn());
        const std::optional<QString> valor = PrimerValor(*rs, QStringLiteral("MAYOR"));
        plat::Variant resultado;
        if (valor) {
            // The raw text is kept so the caller can look at the maximum as written, before Val
            // turns it into a number.
            if (crudo) *crudo = *valor;
            // A date type keeps the field's own value; any other type is read as a number from the
            // text.
            if (texto::CodigoTipo(Tipo) == plat::adDate)
                resultado = plat::UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("MAYOR")).Value());
            else
                resultado = plat::Variant(plat::Val(*valor));
        }
        rs->Close();
        return resultado;
    };

    QString condicion = Condicion ? Condicion->text() : QString();
    QString crudo;
    plat::Variant resultado = consulta(condicion, &crudo);

    // Article codes starting with "0" are left out once, and the maximum asked again.
    if (texto::Igual(QueTabla, QStringLiteral("V_MA_ARTICULOS")) && crudo.trimmed().startsWith(QLatin1Char('0'))) {
        if (condicion.trimmed().isEmpty())
            condicion = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
        else
            condicion += QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
        // Only the overload taking Condicion by reference gets the widened condition back; the
        // three-argument one passes none.
        if (Condicion) *Condicion = plat::Variant(condicion);
        // No raw text is asked for this time, so a second maximum starting with "0" is returned as
        // it is and never triggers a third query.
        resultado = consulta(condicion, nullptr);
    }
    return resultado;
}

plat::Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const plat::Variant& Tipo) {
    return BuscaMaximoImpl(QueTabla, QueCampo, Tipo, nullptr);
}

plat::Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const plat::Variant& Tipo,
                                  plat::Variant& Condicion) {
    return BuscaMaximoImpl(QueTabla, QueCampo, Tipo, &Condicion);
}

plat::Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const plat::Variant&,
                                  const plat::Variant& Condicion) {
    // Tipo is ignored here: the minimum is always read through Val, and no row gives an Empty
    // Variant.
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                  QStringLiteral("  with(nolock) ");
    const QString condicion = Condicion.text().trimmed();
    if (!condicion.isEmpty()) sql += QStringLiteral(" WHERE ") + condicion;
    std::shared_ptr<plat::Recordset> rs = Abre(sql, gCnn());
    const std::optional<QString> valor = PrimerValor(*rs, QStringLiteral("MENOR"));
    rs->Close();
    return valor ? plat::Variant(plat::Val(*valor)) : plat::Variant();
}

plat::Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const plat::Variant&,
                                        const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    // Unlike BuscaMaximo, the condition is appended untrimmed, and there is no retry for article
    // codes.
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion;
    std::shared_ptr<plat::Recordset> rs = Abre(sql, gCnn());
    const std::optional<QString> valor = PrimerValor(*rs, QStringLiteral("MAYOR"));
    rs->Close();
    return valor ? plat::Variant(plat::Val(*valor)) : plat::Variant();
}

// ---- Existence tests ------------------------------------------------------------------

// soloTop: ExisteEnTabla (TOP 1, trimmed comparison, synonyms, Oracle
// translation, this instance's connection); otherwise ExisteEnTablaST
// (every row, untrimmed comparison, the shared instance's connection).
bool DB_Dll::ExisteEnTablaImpl(bool soloTop, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                               const std::shared_ptr<plat::Recordset>& Lrcs, const plat::Variant& Tipodato,
                               const QString& Condicion, bool SoloLectura) {
    bool existe = false;
    QString sql;
    std::shared_ptr<plat::Recordset> rs = Lrcs;
    // TOP lookups use this instance's connection; ST lookups use the shared instance's.
    const std::shared_ptr<plat::Connection> cnn = soloTop ? gCnn() : Shared().gCnn();

    auto arma = [&] {
        const QString inicio = soloTop ? QStringLiteral("SELECT TOP 1 * FROM ") : QStringLiteral("SELECT * FROM ");
        // A condition replaces the value search entirely: ValorBuscado and Campo are then unused.
        if (!Condicion.trimmed().isEmpty()) {
            // A condition already holding " WHERE " is appended after a blank as it stands;
            // otherwise WHERE is put in front of it.
            const QString w = texto::Contiene(Condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ")
                                                                                     : QStringLiteral(" WHERE ");
            sql = inicio + Tabla + kConNolock + (soloTop ? QStringLiteral(" ") : QStringLiteral("  ")) + w + Condicion;
            return;
        }
        const QString donde = soloTop ? QStringLiteral("  WHERE ") : QStringLiteral("   WHERE ");
        const int tipo = texto::CodigoTipo(Tipodato);
        // For text the TOP form trims both the column and the value, so " A1 " matches "A1"; the
        // ST form compares both as they are.
        if (tipo == plat::adBSTR) {
            if (soloTop)
                sql = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + kConNolock + donde + QStringLiteral("LTRIM(RTRIM(") +
                      Campo + QStringLiteral(")) ='") + texto::Comillas(ValorBuscado.trimmed()) + QStringLiteral("'");
            else
                sql = inicio + Tabla + kConNolock + donde + Campo + QStringLiteral(" ='") +
                      texto::Comillas(ValorBuscado) + QStringLiteral("'");
            return;
        }
        QString valor;
        // A date is pasted trimmed without quotes or delimiters; numbers go through NumeroDe, so
        // "12abc" is searched as 12.
        if (tipo == plat::adDate)
            valor = ValorBuscado.trimmed();
        else if (EsNumerico(tipo))
            valor = NumeroDe(ValorBuscado);
        else
            valor = ValorBuscado;
        sql = inicio + Tabla + kConNolock + donde + Campo + QStringLiteral(" = ") + valor + QStringLiteral(" ");
    };

    // The steps run in order: build the statement, map synonyms (TOP only), then open and test.
    std::vector<plat::Step> pasos = {arma};
    if (soloTop) pasos.push_back([&] { sql = SS_TSinonimos(sql); });
    // Without a caller recordset, one is opened here, tested and closed before returning; existe
    // is read before the close.
    if (!rs) {
        pasos.push_back([&] {
            rs = std::make_shared<plat::Recordset>();
            rs->Open(soloTop ? ORACLE_Dicc(sql) : sql, cnn, plat::adOpenForwardOnly, plat::adLockReadOnly,
                     plat::adCmdUnspecified);
        });
        pasos.push_back([&] { existe = TieneFila(*rs); });
        pasos.push_back([&] {
            if (rs->State() != plat::adStateClosed) rs->Close();
        });
    } else {
        // A caller's recordset is closed first and reopened on the new statement, then left open
        // so the caller can read the found row.
        pasos.push_back([&] {
            if (rs->State() != plat::adStateClosed) rs->Close();
        });
        pasos.push_back([&] {
            // The translation applies here too: a caller's recordset on Oracle
            // would otherwise receive the SQL Server dialect.
            const QString fuente = soloTop ? ORACLE_Dicc(sql) : sql;
            if (SoloLectura)
                rs->Open(fuente, cnn, plat::adOpenForwardOnly, plat::adLockReadOnly, plat::adCmdUnspecified);
            else
                rs->Open(fuente, cnn, rs->CursorType(), rs->LockType(), plat::adCmdUnspecified);
        });
        pasos.push_back([&] { existe = TieneFila(*rs); });
    }
    // If a step fails before the row test, existe stays false whatever the operator answers.
    plat::RunSteps(pasos, AvisoAlOperador);
    return existe;
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             const std::shared_ptr<plat::Recordset>& Lrcs, const plat::Variant& Tipodato,
                             const QString& Condicion, bool SoloLectura) {
    return ExisteEnTablaImpl(false, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           const std::shared_ptr<plat::Recordset>& Lrcs, const plat::Variant& Tipodato,
                           const QString& Condicion, bool SoloLectura) {
    return ExisteEnTablaImpl(true, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

// ---- DatosTabla -------------------------------------------------------------------------

QString DB_Dll::SentenciaDatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                                    const plat::Variant& Tipodato, const QString& Condicion, bool UsaTrim) {
    const int tipo = texto::CodigoTipo(Tipodato);
    QString comparacion;
    // UsaTrim only matters for text; the TOP 1 form is always used here, with the nolock hint.
    if (tipo == plat::adBSTR && UsaTrim)
        comparacion = QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") +
                      texto::Comillas(ValorBuscado.trimmed()) + QStringLiteral("' ");
    else if (tipo == plat::adBSTR)
        comparacion = Campo + QStringLiteral(" ='") + texto::Comillas(ValorBuscado) + QStringLiteral("' ");
    else if (tipo == plat::adDate)
        comparacion = Campo + QStringLiteral(" = #") + ValorBuscado.trimmed() + QStringLiteral("# ");
    else if (EsNumerico(tipo))
        comparacion = Campo + QStringLiteral(" = ") + NumeroDe(ValorBuscado);
    else
        comparacion = Campo + QStringLiteral(" = ") + ValorBuscado;
    QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + kConNolock + QStringLiteral("  WHERE ") + comparacion;
    // Here the condition narrows the comparison with AND: Tabla "T", Campo "ID", a numeric type
    // and "12" with condition "X=1" give "SELECT TOP 1 * FROM T with(nolock)  WHERE ID = 12 AND
    // X=1".
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" AND ") + Condicion;
    return sql;
}

plat::Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                                 const QString& Campo, const plat::Variant& Tipodato, const QString& Condicion,
                                 bool UsaTrim, bool IgnoraError) {
    // A layer that is not open answers empty without asking anything.
    if (!gOpenFlag) return plat::Variant();

    plat::Variant resultado;
    QString sql;
    std::shared_ptr<plat::Recordset> rs;

    const std::vector<plat::Step> pasos = {
        [&] { sql = SentenciaDatosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim); },
        [&] { AbrirRecordset(sql, rs, nullptr, plat::adOpenForwardOnly, plat::adLockReadOnly); },
        [&] {
            // The recovery can end with the layer closed, after the operator chose to leave the
            // program, so the flag is checked again before reading.
            if (!gOpenFlag) {
                resultado = plat::Variant();
                // Thrown to stop the remaining steps, leaving an Empty result.
                throw plat::EndProcedure{};
            }
        },
        [&] {
            const std::optional<QString> valor = rs ? PrimerValor(*rs, CampoDevuelto) : std::nullopt;
            // A missing row or column value gives "" rather than Empty, unlike the closed-layer
            // answers.
            resultado = plat::Variant(valor ? *valor : QString());
        },
        [&] { CierraRecordset(rs); },
    };

    auto manejador = [&](const plat::RuntimeError& e) -> int {
        // With IgnoraError any failure gives "" and a zero answer to RunSteps, and no dialog
        // appears.
        if (IgnoraError) {
            resultado = plat::Variant(QString());
            return 0;
        }
        return AvisoAlOperador(e);
    };
    plat::RunSteps(pasos, manejador);
    return resultado;
}

}  // namespace db
