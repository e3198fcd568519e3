#include "global/configuracion.h"

#include "db/db_dll.h"
#include "global/aviso_operador.h"
#include "global/global_values.h"
#include "global/sql_texto.h"
#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_enums.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

#include <QHash>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace global {

using plat::UtilityLibrary;

namespace {

bool Iguales(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString TablaCfg() {
    if (gTablaCfg.trimmed().isEmpty()) gTablaCfg = QStringLiteral("TA_CONFIGURACION");
    return gTablaCfg;
}

// The keys of the start-up, read in one statement while CargaCfgSistema
// runs: by key (trimmed, upper case) the value and auxiliary value of the
// key's row, or nothing when the key has no row.
struct FilaCfg {
    QString valor;
    QString aux;
};
struct LecturaConjunta {
    QHash<QString, std::optional<FilaCfg>> claves;
};
std::optional<LecturaConjunta>& CfgLeidas() {
    static std::optional<LecturaConjunta> leidas;
    return leidas;
}

QString NormalizaClave(const QString& clave) { return clave.trimmed().toUpper(); }

QString SentenciaClavesJuntas(const QString& tabla, const QStringList& claves) {
    QStringList literales;
    for (const QString& clave : claves) literales << QStringLiteral("'") + Comillas(clave.trimmed()) + QStringLiteral("'");
    return QStringLiteral("SELECT CLAVE, VALOR, valoraux FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE IN (") +
           literales.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString SentenciaFilaUsuario(const QString& usuario) {
    return QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '") + Comillas(usuario) +
           QStringLiteral("'");
}

// The table CargaCfgSistema reads.
const QString kTablaCfgSistema = QStringLiteral("ta_configuracion");

// Reads `claves` of the main database in one statement. Any failure leaves
// nothing read and no trace (the connection's error list is emptied), so
// every key is then read alone and reports its own failure as before.
std::optional<LecturaConjunta> LeeClavesJuntas(const QStringList& claves) {
    db::DB_Dll& base = db::DB();
    if (!base.gOpenFlag || claves.isEmpty()) return std::nullopt;
    const std::shared_ptr<plat::Connection> cnn = base.gCnn();
    if (!cnn || cnn->State() != plat::adStateOpen) return std::nullopt;
    // The Oracle bridge translates statements one key at a time.
    if (cnn->ConnectionString().contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) return std::nullopt;
    LecturaConjunta leidas;
    for (const QString& clave : claves) leidas.claves.insert(NormalizaClave(clave), std::nullopt);
    const QString sql = SentenciaClavesJuntas(TablaCfg(), claves);
    try {
        const std::shared_ptr<plat::Recordset> rs = cnn->Execute(sql);
        for (; rs && rs->State() != plat::adStateClosed && !rs->Eof(); rs->MoveNext()) {
            // The server chose the row by its own comparison (letter case,
            // trailing blanks); the keys differ under the loosest of them,
            // so the row belongs to exactly one. The first row of a key wins,
            // as with a statement per key.
            const QString clave = NormalizaClave(UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("Clave"))).text());
            auto it = leidas.claves.find(clave);
            if (it == leidas.claves.end() || it->has_value()) continue;
            *it = FilaCfg{UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("Valor"))).text(),
                          UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("ValorAux"))).text()};
        }
        if (rs && rs->State() != plat::adStateClosed) rs->Close();
    } catch (const plat::RuntimeError&) {
        cnn->errors().Clear();
        return std::nullopt;
    }
    return leidas;
}

// A THEME without a value is the first skin.
QString ConTemaPorDefecto(const QString& clave, const QString& valor) {
    return Iguales(clave, "THEME") && valor.trimmed().isEmpty() ? QStringLiteral("1") : valor;
}

QString LeeCfg(db::DB_Dll& base, bool compruebaApertura, const QString& rutina, const QString& clave,
               QString& valorAux) {
    if (compruebaApertura && !base.gOpenFlag) return QString();
    if (&base == &db::DB() && CfgLeidas()) {
        const auto it = CfgLeidas()->claves.constFind(NormalizaClave(clave));
        if (it != CfgLeidas()->claves.constEnd()) {
            if (!it->has_value()) {
                valorAux.clear();
                return ConTemaPorDefecto(clave, QStringLiteral(" "));
            }
            valorAux = (*it)->aux;
            return ConTemaPorDefecto(clave, (*it)->valor);
        }
    }
    std::shared_ptr<plat::Recordset> rs;
    QString sql;
    QString resultado;
    const bool completo = plat::RunSteps(
        {
            [&] { TablaCfg(); },
            [&] {
                const QString k = clave.trimmed();
                sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + gTablaCfg +
                      QStringLiteral(" with(nolock)  WHERE CLAVE = '") + Comillas(k) + QStringLiteral("'");
                if (Iguales(k, "[FECHA HASTA]") || Iguales(k, "[FECHA DESDE]")) sql = sql.toUpper();
            },
            [&] { base.AbrirRecordset(sql, rs); },
            [&] {
                if (!rs) plat::raise(plat::err::AdoObjectClosed);
                if (rs->Eof()) {
                    resultado = QStringLiteral(" ");
                    valorAux.clear();
                } else {
                    resultado = UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("Valor"))).text();
                    valorAux = UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("ValorAux"))).text();
                }
            },
            [&] {
                if (rs) base.CierraRecordset(rs);
            },
            [&] { resultado = ConTemaPorDefecto(clave, resultado); },
        },
        [&](const plat::RuntimeError& e) {
            const int respuesta = AvisoOperador(e, 18, rutina);
            // Only "Ignorar" goes on; "Reintentar" leaves as any other answer.
            return respuesta == plat::AnswerContinue ? plat::AnswerContinue : 0;
        });
    if (!completo) {
        try {
            if (rs) base.CierraRecordset(rs);
        } catch (...) {
        }
        return QString();
    }
    return resultado;
}

void Asigna(const DestinoCfg& destino, const plat::Variant& valor) {
    if (auto b = std::get_if<bool*>(&destino)) **b = valor.toBool();
    else if (auto t = std::get_if<QString*>(&destino)) **t = valor.text();
    else if (auto e = std::get_if<qint16*>(&destino)) **e = static_cast<qint16>(valor.toInteger());
    else if (auto c = std::get_if<qint32*>(&destino)) **c = static_cast<qint32>(valor.toInteger());
    else if (auto v = std::get_if<plat::Variant*>(&destino)) **v = valor;
}

qint32 Color(const QString& valor) {
    const double n = UtilityLibrary::ValorNumerico(valor);
    if (!std::isfinite(n) || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        plat::raise(plat::err::Overflow);
    return static_cast<qint32>(std::llround(n));
}

}  // namespace

CfgEnUnaLectura::CfgEnUnaLectura(const QStringList& claves) {
    // A reading already under way (the start-up's) stays the one in force.
    if (CfgLeidas()) return;
    CfgLeidas() = LeeClavesJuntas(claves);
    activa_ = true;
}

CfgEnUnaLectura::~CfgEnUnaLectura() {
    if (activa_) CfgLeidas().reset();
}

QString Cfg(const QString& clave, QString& valorAux) {
    return LeeCfg(db::DB(), true, QStringLiteral("Cfg"), clave, valorAux);
}

QString Cfg(const QString& clave) {
    QString aux;
    return Cfg(clave, aux);
}

QString CfgTS(const QString& clave, QString& valorAux) {
    return LeeCfg(gDBEstadisticas(), false, QStringLiteral("CfgTS"), clave, valorAux);
}

QString CfgTS(const QString& clave) {
    QString aux;
    return CfgTS(clave, aux);
}

void GrabaCfgTS(const QString& clave, const plat::Variant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recorta) {
    db::DB_Dll& est = gDBEstadisticas();
    std::shared_ptr<plat::Recordset> rs;
    auto campo = [&](const char* nombre, const plat::Variant& v) {
        if (!rs) plat::raise(plat::err::AdoObjectClosed);
        rs->Fields(QLatin1String(nombre)).setValue(UtilityLibrary::ValorCampo(v));
    };
    plat::RunSteps({
        [&] {
            est.AbrirRecordset(QStringLiteral("SELECT * FROM ") + gTablaCfg + QStringLiteral(" with(nolock)  WHERE CLAVE = '") +
                                   Comillas(clave) + QStringLiteral("'"),
                               rs, est.gCnn(), plat::adOpenDynamic, plat::adLockOptimistic);
        },
        [&] {
            if (!rs) plat::raise(plat::err::AdoObjectClosed);
            if (rs->Eof()) rs->AddNew();
        },
        [&] { campo("Grupo", plat::Variant(grupo)); },
        [&] { campo("Clave", plat::Variant(clave.trimmed().toUpper())); },
        [&] { campo("Valor", recorta ? plat::Variant(valor.text().trimmed()) : valor); },
        [&] { campo("PoliticaNegocio", plat::Variant(politicaNegocio)); },
        [&] {
            if (!rs) plat::raise(plat::err::AdoObjectClosed);
            if (!valorAux.isEmpty()) rs->Fields(QStringLiteral("ValorAux")).setValue(plat::Variant(valorAux.trimmed()));
        },
        [&] {
            if (!rs) plat::raise(plat::err::AdoObjectClosed);
            rs->Update();
        },
        [&] {
            if (rs) est.CierraRecordset(rs);
        },
    });
}

QStringList& ProgramasVentas() {
    static QStringList programas;
    return programas;
}

const std::vector<ValorCfg>& TablaValoresCfg() {
    using R = ReglaCfg;
    static const std::vector<ValorCfg> tabla = {
        {"MostrarStockenConsultas", R::BanderaSI, &gMostrarStockenConsultas},
        {"TituloClientes", R::Texto, &gTituloClientes},
        {"TituloProveedores", R::Texto, &gTituloProveedores},
        {"", R::ArchivoTareas, &gArchivoTareas},
        {"EXIGECLAVECONSULTALIKEARTICULOS", R::BanderaSI, &gEXIGECLAVECONSULTALIKEARTICULOS},
        {"UsaConsultaLike", R::BanderaSI, &gUsaConsultaLike},
        {"CantidadDecimales", R::TextoSinRecortar, &gCantidadDecimales},
        {"SS_CONFIDENCIALIDAD", R::BanderaSI, &gSS_CONFIDENCIALIDAD},
        {"CantidadDecimalesVentas", R::DecimalesVentas, &gCantidadDecimales},
        {"UsaMultilesMonedas", R::BanderaSI, &gUsaMultilesMonedas},
        {"UsaFacturaProforma", R::BanderaSI, &gUsaFacturaProforma},
        {"USACCOSTO", R::BanderaSI, &gUSACCOSTO},
        {"USA_STK_STOCK_UDKG", R::BanderaSI, &gUSA_STK_STOCK_UDKG},
        {"", R::FilaUsuario, &gUNegocio},
        {"UNIDADDEMEDIDA_M3", R::Texto, &gUNIDADDEMEDIDA_M3},
        {"UNIDADDEMEDIDA_BL", R::Texto, &gUNIDADDEMEDIDA_BL},
        {"UNIDADDEMEDIDA_KG", R::Texto, &gUNIDADDEMEDIDA_KG},
        {"PERIODO", R::Entero16, &gPERIODO},
        {"RazonSocialPorUneg", R::RecortadoIgualSI, &gRazonSocialPorUneg},
        {"VALIDACODIGOBARRA", R::RecortadoIgualSI, &gVALIDACODIGOBARRA},
        {"CFondo", R::ColorFondo, &gColorFondo},
        {"CLetra", R::ColorLetra, &gColorLetra},
        {"ModuloOrdenDeTrabajo", R::DistintoDeNO, &gModuloOrdenDeTrabajo},
        {"V_ModificaCPrecio", R::BanderaNoNO, &gV_ModificaCPrecio},
        {"C_ModificaCPrecio", R::BanderaNoNO, &gC_ModificaCPrecio},
        {"MADERERA", R::BanderaNoNO, &gMADERERA},
        {"MAD_TIRAS", R::Texto, &gMAD_TIRAS},
        {"MAD_P2", R::Texto, &gMAD_P2},
        {"MAD_ML", R::Texto, &gMAD_ML},
        {"MAD_M2", R::Texto, &gMAD_M2},
        {"MAD_HOJAS", R::Texto, &gMAD_HOJAS},
        {"MAD_ML_P2", R::Texto, &gMAD_ML_P2},
        {"MAD_M2_P2", R::Texto, &gMAD_M2_P2},
        {"MAD_ML_M2", R::Texto, &gMAD_ML_M2},
        {"CuentaCtroDist", R::Texto, &gCuentaCtroDist},
        {"MaxDto", R::Moneda, &gMaxDto},
        {"MaxDtoProforma", R::Moneda, &gMaxDtoProforma},
        {"PideClave_StockNeg", R::BanderaNoNO, &gPideClave_StockNeg},
        {"PideClave_MarkUpBase", R::BanderaNoNO, &gPideClave_MarkUpBase},
        {"PideClave_LimiteCredito", R::BanderaNoNO, &gPideClave_LimiteCredito},
        {"SS_BloqueoActivo", R::BanderaSI, &gSS_BloqueoActivo},
        {"UTILIZARFECHADIA", R::BanderaSI, &gUTILIZARFECHADIA},
        {"AsignacionAutomaticaDeLoteING", R::BanderaSI, &gAsignacionAutomaticaDeLoteING},
        {"AsignacionAutomaticaDeLoteINGOP", R::BanderaSI, &gAsignacionAutomaticaDeLoteINGOP},
        {"CONDIVAEMPRESA", R::CondicionIva, &gCONDIVAEMPRESA},
        {"Top_Default", R::TopDefault, &gTop_Default},
    };
    return tabla;
}

plat::Variant AplicaReglaCfg(ReglaCfg regla, const QString& valor) {
    const QString recortado = valor.trimmed();
    switch (regla) {
    case ReglaCfg::BanderaSI: return plat::Variant(Iguales(valor, "SI"));
    case ReglaCfg::BanderaNoNO: return plat::Variant(!recortado.isEmpty() && !Iguales(valor, "NO"));
    case ReglaCfg::Texto: return plat::Variant(recortado);
    case ReglaCfg::TextoSinRecortar: return plat::Variant(valor);
    case ReglaCfg::RecortadoIgualSI: return plat::Variant(Iguales(recortado, "SI"));
    case ReglaCfg::DistintoDeNO: return plat::Variant(!Iguales(recortado, "NO"));
    case ReglaCfg::Entero16: {
        if (!plat::IsNumeric(recortado)) return plat::Variant(0);
        const double n = std::nearbyint(plat::Val(recortado));
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            plat::raise(plat::err::Overflow);
        return plat::Variant(static_cast<int>(n));
    }
    case ReglaCfg::Moneda: return plat::Variant::currency(UtilityLibrary::ValorNumerico(recortado));
    case ReglaCfg::ColorFondo: {
        const qint32 c = Color(valor);
        return plat::Variant(c == 0 ? 0xFFFF00 : c);
    }
    case ReglaCfg::ColorLetra: return plat::Variant(Color(valor));
    case ReglaCfg::TopDefault: return plat::Variant(recortado.isEmpty() ? QStringLiteral("1000") : valor);
    default: return plat::Variant(valor);
    }
}

namespace {

// Rule A.
void DecimalesVentas(const QString& valor) {
    const QString programa = db::DB_Dll::NombreEjecutable();
    const bool esVentas = ProgramasVentas().contains(programa, Qt::CaseInsensitive);
    if (esVentas && UtilityLibrary::ValorNumerico(valor) > 0) gCantidadDecimales = valor;
}

// Rule B.
void FilaUsuario() {
    db::DB_Dll& base = db::DB();
    std::shared_ptr<plat::Recordset> rs;
    bool hayFila = false;
    plat::RunSteps({
        [&] {
            base.AbrirRecordset(SentenciaFilaUsuario(gUsuarioLogeado), rs);
        },
        [&] { hayFila = rs && rs->State() != plat::adStateClosed && !rs->Eof(); },
        [&] {
            if (hayFila) gUNegocio = UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("UNegocio"))).text();
        },
        [&] {
            if (hayFila && gUsaFacturaProforma)
                gUsaFacturaProforma = rs->Fields(QStringLiteral("verproforma")).Value().toBool();
        },
        [&] {
            if (rs) base.CierraRecordset(rs);
        },
        [&] {
            if (gUNegocio.isEmpty()) gUNegocio = QStringLiteral("   1");
        },
    });
}

// Rule C.
qint16 CondicionIva(const QString& valor) {
    qint64 n = UtilityLibrary::ValorEntero(valor);
    if (n == 0) n = UtilityLibrary::ValorEntero(Cfg(QStringLiteral("CONDIVA")));
    if (n == 0) n = 1;
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        plat::raise(plat::err::Overflow);
    return static_cast<qint16>(n);
}

}  // namespace

namespace {
// The keys CargaCfgSistema reads in one statement.
QStringList ClavesCfgSistema() {
    QStringList claves{QStringLiteral("CONDIVA")};
    for (const ValorCfg& fila : TablaValoresCfg())
        if (*fila.clave) claves << QString::fromLatin1(fila.clave);
    return claves;
}
}  // namespace

QStringList LecturasCargaCfgSistema(const QString& usuario) {
    return {SentenciaClavesJuntas(kTablaCfgSistema, ClavesCfgSistema()), SentenciaFilaUsuario(usuario)};
}

void CargaCfgSistema(const QString& carpetaAplicacion) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    gTablaCfg = kTablaCfgSistema;
    // Every key in one statement instead of one statement per key; the
    // values are kept only while the keys are applied.
    const CfgEnUnaLectura lectura(ClavesCfgSistema());
    std::vector<plat::Step> pasos;
    for (const ValorCfg& fila : TablaValoresCfg()) {
        pasos.push_back([&fila, &carpetaAplicacion] {
            const QString clave = QString::fromLatin1(fila.clave);
            switch (fila.regla) {
            case ReglaCfg::ArchivoTareas: gArchivoTareas = carpetaAplicacion + QStringLiteral("TSDOCTareas.tsd"); break;
            case ReglaCfg::DecimalesVentas: DecimalesVentas(Cfg(clave)); break;
            case ReglaCfg::FilaUsuario: FilaUsuario(); break;
            case ReglaCfg::CondicionIva: gCONDIVAEMPRESA = CondicionIva(Cfg(clave)); break;
            default: Asigna(fila.destino, AplicaReglaCfg(fila.regla, Cfg(clave))); break;
            }
            // The database layer maps restricted tables by this flag.
            if (Iguales(clave, "SS_CONFIDENCIALIDAD")) db::DB_Dll::SetConfidencialidad(gSS_CONFIDENCIALIDAD);
        });
    }
    plat::RunSteps(pasos);
}

}  // namespace global
