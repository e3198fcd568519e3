#include "presets/lectura_presets.h"

#include "db/db_dll.h"
#include "editor/sentencias_preset.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/runtime_error.h"
#include "platform/utility/utility_library.h"

namespace presets {

using editor::EstadoPreset;
using editor::Opcion;

namespace {

const char* const kComprobantes = "SELECT CODIGO, DESCRIPCION FROM V_TA_CPTE GROUP BY CODIGO,DESCRIPCION ORDER BY CODIGO";

QString Texto(plat::Recordset& rs, const char* campo) {
    return plat::UtilityLibrary::ValorCampo(rs.Fields(QLatin1String(campo))).text();
}

// Reads every row of a statement; false when it could not be opened.
template <typename PorFila>
bool RecorreConsulta(db::DB_Dll& base, const QString& sql, PorFila&& porFila) {
    std::shared_ptr<plat::Recordset> rs;
    base.AbrirRecordset(sql, rs, nullptr, plat::adOpenForwardOnly, plat::adLockReadOnly, -1, true);
    if (!rs || rs->State() != plat::adStateOpen) return false;
    try {
        while (!rs->Eof()) {
            porFila(*rs);
            rs->MoveNext();
        }
    } catch (const plat::RuntimeError&) {
        base.CierraRecordset(rs);
        return false;
    }
    base.CierraRecordset(rs);
    return true;
}

// The model the reader writes into, listening to what it meets: the last
// box it tried to set (to name a refused state) and the codes it dropped.
class DestinoEscucha : public EstadoPreset {
public:
    explicit DestinoEscucha(EstadoPreset& modelo) : EstadoPreset(modelo) {}

    QString ultimaCasilla;
    int ultimoEstado = 0;
    QStringList medios, comprobantes;

    void FijaPermitir(int indice, int estado) override {
        Recuerda(QStringLiteral("\"Permitir\" value %1 (%2)")
                     .arg(indice + 1)
                     .arg(indice >= 0 && indice < editor::kCantidadPermitir ? editor::kTagsPermitir[indice] : QString()),
                 estado);
        EstadoPreset::FijaPermitir(indice, estado);
    }
    void FijaOpcion(Opcion opcion, int estado) override {
        const int i = static_cast<int>(opcion);
        Recuerda(QStringLiteral("option %1 (%2)").arg(i + 1).arg(QLatin1String(editor::kOpciones[i].control)), estado);
        EstadoPreset::FijaOpcion(opcion, estado);
    }
    void CodigoSinEntrada(Lista lista, const QString& sinEntrada) override {
        (lista == Lista::MediosPago ? medios : comprobantes) << sinEntrada;
    }

private:
    void Recuerda(const QString& casilla, int estado) {
        ultimaCasilla = casilla;
        ultimoEstado = estado;
    }
};

QString Motivo(const plat::RuntimeError& e, const DestinoEscucha& d) {
    switch (e.Number()) {
    case plat::err::SubscriptOutOfRange: return QStringLiteral("more than eleven \"Permitir\" values in section 1");
    case 380:
        return QStringLiteral("%1 is %2, not a check box state (0, 1 or 2)").arg(d.ultimaCasilla).arg(d.ultimoEstado);
    case plat::err::InvalidProcedureCall: return QStringLiteral("the last value has no closing \"|\"");
    case plat::err::Overflow: return QStringLiteral("a number out of range");
    default: return QStringLiteral("error %1: %2").arg(e.Number()).arg(e.Description());
    }
}

}  // namespace

std::optional<QStringList> EntradasComprobantes(db::DB_Dll& base) {
    QStringList entradas;
    const bool ok = RecorreConsulta(base, QLatin1String(kComprobantes), [&](plat::Recordset& rs) {
        entradas << editor::EntradaComprobante(Texto(rs, "CODIGO"), Texto(rs, "DESCRIPCION"));
    });
    if (!ok) return std::nullopt;
    return entradas;
}

std::optional<QStringList> ClavesPresets(db::DB_Dll& base) {
    QStringList claves;
    const bool ok = RecorreConsulta(base, editor::sql::CodigosPresets() + QStringLiteral(" ORDER BY CODIGO"),
                                    [&](plat::Recordset& rs) { claves << Texto(rs, "CODIGO"); });
    if (!ok) return std::nullopt;
    return claves;
}

EstadoPreset ModeloVacio(const QStringList& comprobantes) {
    EstadoPreset e;
    e.comprobantes.Carga(comprobantes);
    e.LimpiaListas();
    return e;
}

QString DecodificaEn(const QString& configuracion, EstadoPreset& estado, QStringList* mediosDesconocidos,
                     QStringList* comprobantesDesconocidos) {
    DestinoEscucha destino(estado);
    QString fallo;
    editor::DecodificaConfiguracion(configuracion, destino, [&](const plat::RuntimeError& e) {
        if (fallo.isEmpty()) fallo = Motivo(e, destino);
        return 0;
    });
    estado = static_cast<const EstadoPreset&>(destino);
    if (mediosDesconocidos) *mediosDesconocidos = destino.medios;
    if (comprobantesDesconocidos) *comprobantesDesconocidos = destino.comprobantes;
    return fallo;
}

PresetDecodificado Decodifica(const editor::FilaPreset& fila, const QStringList& comprobantes) {
    PresetDecodificado p;
    p.fila = fila;
    p.estado = ModeloVacio(comprobantes);
    p.estado.FijaCodigo(fila.codigo.trimmed());
    p.estado.FijaNombre(fila.nombre.trimmed());
    p.fallo = DecodificaEn(fila.configuracion, p.estado, &p.mediosDesconocidos, &p.comprobantesDesconocidos);
    p.estado.PrimeraEntradaActual();
    p.estado.FijaAlMenu(fila.alMenu);
    return p;
}

}  // namespace presets
