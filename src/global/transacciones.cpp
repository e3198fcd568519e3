/*
 * Runs a list of statements as one transaction and logs failures. GActualizarDatoScript joins the
 * non-blank statements into one batch after BEGIN TRANSACTION and runs it. It reads the outcome
 * from the connection's error list, then commits or rolls back. On failure it calls GrabaAuxErr,
 * which adds one row to AUX_ERR with process, time, error number, description, statement,
 * workstation and login.
 */
#include "global/transacciones.h"

#include "db/db_dll.h"
#include "global/aviso_operador.h"
#include "platform/ado/ado_enums.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

namespace global {

namespace {
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");
constexpr long kClaveDuplicada = 2627;
constexpr long kClaveForanea = 547;
constexpr int kAnchoPC = 50;  // width of AUX_ERR.PC: a longer workstation name is cut to it
}  // namespace

void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, long& errorNativo, bool silencioDuplicado,
                           bool silencioClaveForanea, QString& script, QString& mensaje, bool muestraMensaje) {
    db::DB_Dll& base = db::DB();
    QString lote;
    QString texto;  // the collected error text
    long nativo = 0;
    plat::RunSteps(
        {
            [&] { fallo = false; },
            [&] {
                for (const QString& s : sentencias)
                    if (!s.trimmed().isEmpty()) lote += CR + s;
                // With no non-blank statement nothing is sent, and fallo stays false.
                if (lote.isEmpty()) throw plat::EndProcedure{};
            },
            [&] { lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + lote + CR; },
            [&] { script = lote; },
            [&] {
                // The outcome is read from the error list afterwards, and a
                // successful statement leaves the list as it was: an error
                // some earlier statement left there would roll back a good batch.
                base.gCnn()->errors().Clear();
                try {
                    long afectados = 0;
                    // A thrown error is caught here because the error list, not the exception,
                    // decides between commit and rollback.
                    base.EjecutaConsultaSQL(lote, afectados);
                } catch (const plat::RuntimeError&) {
                    // The outcome is read from the connection's error list.
                }
            },
            [&] {
                plat::Errors& errores = base.gCnn()->errors();
                const int n = errores.Count();
                if (n == 0) return;
                // The first error's native number decides which errors are silenced and is the
                // value errorNativo returns.
                nativo = errores.Item(0).NativeError;
                fallo = true;
                // With several errors the last one is left out of the text: three errors give
                // items 0 and 1, while a single error is kept.
                const int hasta = n == 1 ? 1 : n - 1;
                for (int i = 0; i < hasta; ++i)
                    texto += QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ") +
                             errores.Item(i).Description + CRLF;
                mensaje = texto;
                // A silenced error still rolls back and is still logged, but with an empty
                // description and no dialog; mensaje keeps the first error's description.
                if ((silencioDuplicado && nativo == kClaveDuplicada) ||
                    (silencioClaveForanea && nativo == kClaveForanea)) {
                    mensaje = errores.Item(0).Description;
                    texto.clear();
                }
                // Cleared so that the next batch on this connection starts from an empty list.
                errores.Clear();
            },
            [&] {
                if (!fallo) {
                    // A failed commit is not caught here and goes to the AvisoOperador handler.
                    base.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
                    return;
                }
                try {
                    // A failed rollback is ignored so that the failure is still logged.
                    base.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
                } catch (const plat::RuntimeError&) {
                }
                fallo = true;
                // Held in a variable because GrabaAuxErr takes the process name by reference.
                QString proceso = db::DB_Dll::NombreEjecutable();
                GrabaAuxErr(lote, proceso, nativo, texto);
                if (!texto.trimmed().isEmpty() && muestraMensaje)
                    plat::Dialogs().MsgBox(texto, plat::mb::Critical + plat::mb::OKOnly,
                                           QStringLiteral("Aviso al Operador!"));
            },
            [&] { errorNativo = nativo; },
        },
        [](const plat::RuntimeError& e) { return AvisoOperador(e, 18, QStringLiteral("GActualizarDatoScript")); });
}

void GrabaAuxErr(const QString& sql, QString& proceso, long numeroError, const QString& descripcion) {
    db::DB_Dll& base = db::DB();
    std::shared_ptr<plat::Recordset> rs;
    auto campo = [&](const char* nombre, const plat::Variant& valor) {
        // Each field write first checks that the recordset was opened and raises AdoObjectClosed
        // otherwise.
        if (!rs) plat::raise(plat::err::AdoObjectClosed);
        rs->Fields(QLatin1String(nombre)).setValue(valor);
    };
    plat::RunSteps({
        [&] {
            if (proceso.isEmpty()) proceso = db::DB_Dll::NombreEjecutable();
        },
        [&] {
            // Opens at most one row with an optimistic lock, only to get an updatable recordset to
            // add the new row to.
            base.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr,
                                plat::adOpenDynamic, plat::adLockOptimistic);
        },
        [&] {
            if (!rs) plat::raise(plat::err::AdoObjectClosed);
            rs->AddNew();
        },
        [&] { campo("Proceso", plat::Variant(proceso)); },
        [&] {
            // The moment to the minute, as the format "dd/mm/yy hh:mm" gives it; stored as a date.
            const QDateTime ahora = plat::os::Now();
            campo("fecha", plat::Variant(QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()))));
        },
        [&] { campo("Error", plat::Variant(static_cast<int>(numeroError))); },
        [&] { campo("Descripcion", plat::Variant(plat::UtilityLibrary::FormatoCodigo(descripcion, 250))); },
        [&] { campo("SQL", plat::Variant(sql)); },
        [&] { campo("PC", plat::Variant(plat::UtilityLibrary::NombreEquipo().left(kAnchoPC))); },
        [&] { campo("Usuario", plat::Variant(base.gUsuario)); },
        [&] {
            if (!rs) plat::raise(plat::err::AdoObjectClosed);
            rs->Update();
        },
        [&] {
            if (rs) base.CierraRecordset(rs);
        },
    });
}

}  // namespace global
