#include "global/verifica_acceso.h"

#include "db/db_dll.h"
#include "global/formatos_fecha.h"
#include "global/global_values.h"
#include "global/sentencias.h"
#include "global/sql_texto.h"
#include "global/transacciones.h"
#include "platform/ado/ado_enums.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

namespace global {

namespace {
// A login of the suite whose starts are audited under the program's own name.
constexpr const char* kUsuarioSistema = "OTBCHEOZVO JHTWUHG DF";
constexpr const char* kProgramaMenu = "ZI000RE";
// Width of Control_Acceso.Maquina: a longer workstation name is cut to it.
constexpr int kAnchoMaquina = 50;
}  // namespace

TablaProgramas& ProgramasAcceso() {
    static TablaProgramas tabla;
    return tabla;
}

QString MapeaPrograma(const QString& programa, TratoAcceso& trato) {
    const TablaProgramas& t = ProgramasAcceso();
    trato = TratoAcceso::Normal;
    if (t.sinControl.contains(programa, Qt::CaseInsensitive)) {
        trato = TratoAcceso::SinControl;
        return programa;
    }
    if (t.sinConsulta.contains(programa, Qt::CaseInsensitive)) {
        trato = TratoAcceso::SinConsulta;
        return programa;
    }
    for (const auto& m : t.mismaTarea)
        if (m.programa.compare(programa, Qt::CaseInsensitive) == 0) return m.destino;
    return programa;
}

QString ConsultaDerechos(const QString& usuario, const QString& programa) {
    return QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
           QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
           QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + Comillas(usuario) +
           QStringLiteral(" ') AND (TA_MENU.Proceso LIKE '%") + Comillas(programa) + QStringLiteral("%')");
}

void VerificaAcceso(const QString& programaDado) {
    db::DB_Dll& base = db::DB();
    const QString ejecutable = db::DB_Dll::NombreEjecutable();
    QString programa;
    QString tarea;
    TratoAcceso trato = TratoAcceso::Normal;
    std::shared_ptr<plat::Recordset> rs;
    bool hayFila = false;
    QString condicion;
    QString valor;
    auto campo = [&](const char* nombre, QString v, bool nuevaLista) {
        valor = std::move(v);
        AgregaCampo(QLatin1String(nombre), valor, QStringLiteral("'"), nuevaLista);
    };
    plat::RunSteps({
        [&] { programa = programaDado.isEmpty() ? ejecutable : programaDado; },
        [&] { gUsuarioLogeado = base.gUsuario; },
        [&] {
            programa = MapeaPrograma(programa, trato);
            if (trato == TratoAcceso::SinControl) throw plat::EndProcedure{};
        },
        [&] {
            if (trato == TratoAcceso::Normal) base.AbrirRecordset(ConsultaDerechos(gUsuarioLogeado, programa), rs);
        },
        [&] {
            if (trato != TratoAcceso::Normal) return;
            hayFila = rs && rs->State() != plat::adStateClosed && !rs->Eof();
            if (hayFila) tarea = plat::UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("Nombre"))).text();
            else if (ejecutable.compare(QLatin1String(kProgramaMenu), Qt::CaseInsensitive) == 0)
                tarea = QStringLiteral("Menu Principal");
            else if (base.gUsuario.compare(base.gDBName, Qt::CaseInsensitive) == 0 ||
                     base.gUsuario.compare(QLatin1String(kUsuarioSistema), Qt::CaseInsensitive) == 0)
                tarea = ejecutable;
        },
        [&] {
            if (rs) base.CierraRecordset(rs);
        },
        [&] { gSentencias = QStringList{QString()}; },
        [&] { campo("Maquina", plat::UtilityLibrary::NombreEquipo().trimmed().toUpper().left(kAnchoMaquina), true); },
        [&] { campo("Usuario", gUsuarioLogeado.trimmed().toUpper(), false); },
        [&] { campo("Formulario", programa.trimmed().toUpper(), false); },
        [&] { campo("Tarea", tarea.trimmed().toUpper(), false); },
        [&] {
            // In the form every server login reads the same way, whatever its date order.
            campo("Ingreso", FormateaFecha(plat::os::Now(), FormatoFechaSQL()), false);
        },
        [&] { AgregaCampo(QStringLiteral("NombreUsuario"), gUsuarioLogeado, QStringLiteral("'"), false); },
        [&] { ArmaSentencia(gCampos, gSentencias, QStringLiteral("Control_Acceso"), false, condicion, false); },
        [&] {
            bool fallo = false;
            long nativo = 0;
            QString script, mensaje;
            GActualizarDatoScript(gSentencias, fallo, nativo, false, false, script, mensaje, true);
        },
    });
}

}  // namespace global
