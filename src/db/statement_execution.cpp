// Statement execution and recordsets: EjecutaConsultaSQL and its reporting
// twin, AbrirRecordset with the lost-connection recovery, CierraRecordset.

#include "db/db_dll.h"
#include "db/texto_sql.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/core/step_runner.h"

namespace db {

namespace {

constexpr long kTruncamiento = 8152;  // native error: data would be truncated
constexpr long kFinSentencia = 3621;  // native notice: the statement has been terminated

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

// A truncation the provider reported as a warning of a statement that ran:
// 8152 first, nothing else but the statement-ended notice 3621 after it.
bool SoloAvisoDeTruncamiento(const plat::Errors& errores, const QString& sql) {
    const int n = errores.Count();
    if ((n != 1 && n != 2) || texto::Contiene(sql, QStringLiteral("TRANS"))) return false;
    if (errores.Item(0).NativeError != kTruncamiento) return false;
    return n == 1 || errores.Item(1).NativeError == kFinSentencia;
}

// A failure the provider did not put in the connection's error list (a
// closed connection, a text the Oracle translation cannot take) is put there,
// so that callers that judge a statement by the list see it.
void AnotaFallo(plat::Connection& conexion, const plat::RuntimeError& e) {
    plat::Errors& lista = conexion.errors();
    if (lista.Count() > 0 && lista.Item(0).Number == e.Number() && lista.Item(0).Description == e.Description())
        return;
    plat::ErrorItem item;
    item.Number = e.Number();
    item.Description = e.Description();
    item.Source = e.Source();
    lista.Replace({item});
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
        // A truncation warning alone, on a statement that ran, counts as success.
        plat::Errors& lista = errores();
        if (SoloAvisoDeTruncamiento(lista, SentenciaSQL)) lista.Clear();
    } catch (const plat::RuntimeError& e) {
        try {
            // The statement was refused (a truncation too, with the server's
            // default settings): its errors stay in the list.
            AnotaFallo(*gCnn(), e);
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

void DB_Dll::AnticipaLecturas(const QStringList& Sentencias) {
    if (texto::Contiene(gCnn()->ConnectionString(), QStringLiteral("ORACLE"))) return;
    QStringList mapeadas;
    for (const QString& s : Sentencias) mapeadas << SS_TSinonimos(s);
    gCnn()->PrefetchReads(mapeadas);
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
