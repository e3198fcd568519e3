// Statement execution and recordsets: EjecutaConsultaSQL and its reporting
// twin, AbrirRecordset with the lost-connection recovery, CierraRecordset.

#include "db/db_dll.h"
#include "db/texto_sql.h"

#include "platform/dialog_service.h"
#include "platform/step_runner.h"

namespace db {

namespace {

constexpr long kTruncamiento = 8152;  // native error: data would be truncated

// The "@Admin_" placeholder removed; view scripts (DROP and CREATE without
// DELETE, and without the placeholder) go through the synonym mapping.
QString PreparaSentencia(DB_Dll& layer, const QString& sql) {
    const bool tieneAdmin = texto::Contiene(sql, QStringLiteral("@Admin_"));
    if (texto::Contiene(sql, QStringLiteral("DROP")) && texto::Contiene(sql, QStringLiteral("CREATE"))) {
        if (tieneAdmin) return texto::QuitaAdmin(sql);
        if (texto::Contiene(sql, QStringLiteral("DELETE"))) return sql;
        return layer.SS_TSinonimos(sql);
    }
    return texto::QuitaAdmin(sql);
}

bool EsTruncamiento(const plat::Errors& errores, const QString& sql) {
    return errores.Count() > 0 && !texto::Contiene(sql, QStringLiteral("TRANS")) &&
           errores.Item(0).NativeError == kTruncamiento;
}

QString MensajeConexionPerdida() {
    const DB_Dll& shared = DB_Dll::Shared();
    const QString crlf = QStringLiteral("\r\n");
    return crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") + shared.gDBName + crlf +
           QStringLiteral(" Servidor ") + shared.gServidor + crlf + crlf +
           QStringLiteral("Elija SI para reintentar conectarse") + crlf +
           QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
}

}  // namespace

// `informa`: the reporting twin. Its error-list reads go to this instance's
// own connection; the plain operation reads the shared instance's.
void DB_Dll::EjecutaConsulta(QString SentenciaSQL, long& RecordsAffected, std::shared_ptr<plat::Recordset>* Lrcs,
                             bool informa) {
    auto errores = [&]() -> plat::Errors& { return (informa ? gCnn() : Shared().gCnn())->errors(); };
    try {
        SentenciaSQL = PreparaSentencia(*this, SentenciaSQL);
        const QString cadena = gCnn()->ConnectionString();
        if (texto::Contiene(cadena, QStringLiteral("ORACLE"))) {
            QString guion = SentenciaSQL;  // the runner consumes its text
            EjecutaScript(guion, RecordsAffected);
        } else {
            std::shared_ptr<plat::Recordset> rs = gCnn()->Execute(SentenciaSQL, &RecordsAffected, -1);
            if (Lrcs) *Lrcs = rs;
        }
        // A truncation warning alone counts as success.
        plat::Errors& lista = errores();
        if ((lista.Count() == 1 || lista.Count() == 2) && EsTruncamiento(lista, SentenciaSQL)) lista.Clear();
    } catch (const plat::RuntimeError& e) {
        try {
            plat::Errors& lista = errores();
            if (EsTruncamiento(lista, SentenciaSQL)) {
                lista.Clear();
                return;
            }
            if (!informa) return;
            const long n = e.Number();
            const bool esperado = n == plat::err::ProviderFailure || n == plat::err::IntegrityViolation ||
                                  n == plat::err::NoSuchTable || n == plat::err::CommandTextError;
            if (!esperado && !texto::Contiene(SentenciaSQL, QStringLiteral("TRANS")))
                plat::Dialogs().MsgBox(e.Description(), plat::mb::Critical, QStringLiteral("Aviso al operador!!!"));
        } catch (...) {
        }
    } catch (...) {
        // Nothing reaches the caller.
    }
}

void DB_Dll::EjecutaConsultaSQL(QString SentenciaSQL, long& RecordsAffected, std::shared_ptr<plat::Recordset>* Lrcs) {
    EjecutaConsulta(std::move(SentenciaSQL), RecordsAffected, Lrcs, false);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL) {
    long recordsAffected = 0;
    EjecutaConsulta(SentenciaSQL, recordsAffected, nullptr, false);
}

void DB_Dll::EjecutaConsultaRSQL(QString SentenciaSQL, long& RecordsAffected, std::shared_ptr<plat::Recordset>* Lrcs) {
    EjecutaConsulta(std::move(SentenciaSQL), RecordsAffected, Lrcs, true);
}

void DB_Dll::AbrirRecordset(QString SentenciaSQL, std::shared_ptr<plat::Recordset>& Lrcs,
                            std::shared_ptr<plat::Connection> Conexionactiva, int CursorType, int LockType,
                            int Options, bool ConvOracle) {
    if (!Lrcs) Lrcs = std::make_shared<plat::Recordset>();
    const std::shared_ptr<plat::Recordset> rs = Lrcs;
    AbreConRecuperacion(
        SentenciaSQL, Conexionactiva, ConvOracle, [&] { CierraRecordset(rs); },
        [&](const QString& texto, const std::shared_ptr<plat::Connection>& conexion) {
            rs->Open(texto, conexion, CursorType, LockType, Options);
        });
}

bool DB_Dll::LeeFilasSQL(QString SentenciaSQL, plat::RowSink& Filas, std::shared_ptr<plat::Connection> Conexionactiva,
                         bool ConvOracle) {
    return AbreConRecuperacion(
        SentenciaSQL, Conexionactiva, ConvOracle, nullptr,
        [&](const QString& texto, const std::shared_ptr<plat::Connection>& conexion) {
            if (!conexion || conexion->State() != plat::adStateOpen) plat::raise(plat::err::AdoConnectionInvalid);
            conexion->ExecuteRows(texto, Filas);
        });
}

bool DB_Dll::AbreConRecuperacion(QString& SentenciaSQL, const std::shared_ptr<plat::Connection>& Conexionactiva,
                                 bool ConvOracle, const std::function<void()>& antes, const AbreSentencia& abre) {
    int intento = 1;
    bool abierta = false;
    const std::vector<plat::Step> pasos = {
        [&] {
            if (antes) antes();
        },
        [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
        [&] {
            const std::shared_ptr<plat::Connection> conexion = Conexionactiva ? Conexionactiva : gCnn();
            const int posicion = gCnn()->ConnectionString().indexOf(QStringLiteral("ORACLE"), 0, Qt::CaseInsensitive);
            abre(posicion > 0 && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, conexion);
            abierta = true;
        },
    };

    auto manejador = [&](const plat::RuntimeError& e) -> int {
        const bool perdida = e.Number() == plat::err::ProviderFailure || e.Number() == plat::err::AdoConnectionInvalid;
        if (perdida && gCnn()->errors().Count() > 0) {
            ReintentaConectar();
            while (!gOpenFlag) {
                ReintentaConectar();
                if (gOpenFlag) break;
                const int respuesta = plat::Dialogs().MsgBox(
                    MensajeConexionPerdida(), plat::mb::YesNo + plat::mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
                if (respuesta != plat::mb::Yes) {
                    SalirDelPrograma();
                    return 0;
                }
            }
            ++intento;
            if (intento < 3) return plat::AnswerRetry;
        }
        return TratamientoErrores(e, plat::Variant(), QStringLiteral("AbrirRecordset"));
    };

    plat::RunSteps(pasos, manejador);
    return abierta;
}

void DB_Dll::CierraRecordset(const std::shared_ptr<plat::Recordset>& LrcsTemp) {
    if (!LrcsTemp) return;
    const std::vector<plat::Step> pasos = {
        [&] {
            if (LrcsTemp->State() != plat::adStateClosed) LrcsTemp->Close();
        },
    };
    auto manejador = [&](const plat::RuntimeError& e) -> int {
        if (e.Number() == plat::err::AdoNotAllowedInContext) {
            // Pending changes: drop them and close, ignoring further failures.
            try {
                LrcsTemp->CancelUpdate();
            } catch (...) {
            }
            try {
                if (LrcsTemp->State() != plat::adStateClosed) LrcsTemp->Close();
            } catch (...) {
            }
            return 0;
        }
        return TratamientoErrores(e, plat::Variant(), QStringLiteral("CierraRecordset"));
    };
    plat::RunSteps(pasos, manejador);
}

void DB_Dll::QConsulta(const plat::Variant&, const plat::Variant&, const plat::Variant&, const plat::Variant&,
                       const plat::Variant&, const plat::Variant&) {}

void DB_Dll::QGridConsulta(const plat::Variant&, const plat::Variant&, const plat::Variant&, const plat::Variant&,
                           const plat::Variant&) {}

}  // namespace db
