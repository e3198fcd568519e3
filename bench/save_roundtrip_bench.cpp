// A save round trip of the preset editor on a large embedded database:
// 10,000 presets, 1,000 business units and 1,000 cash registers. One
// iteration is what GRABAR does: encode the window, the existence test, the
// UPDATE, the menu publication, and Inicializa (lists, units, registers and
// the code proposal read again).

#include "db/db_dll.h"
#include "editor/almacen_presets.h"
#include "editor/base_demo.h"
#include "editor/preset_config.h"
#include "editor/rp_cfg_cajas.h"
#include "global/global_values.h"
#include "platform/ado/ado_connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QTemporaryDir& Carpeta() {
    static QTemporaryDir carpeta;
    return carpeta;
}

// The demo database grown to the benchmark's size, made once.
QString BaseGrande() {
    static const QString ruta = [] {
        const QString archivo = Carpeta().filePath(QStringLiteral("grande.db"));
        editor::CreaBaseDemo(archivo);
        auto cn = std::make_shared<plat::Connection>();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + archivo + QStringLiteral(";"));
        cn->BeginTrans();
        for (int i = 4; i <= 1000; ++i) {
            const QString codigo = QString::number(i).rightJustified(4, QLatin1Char(' '));
            cn->Execute(QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('%1', 'Unidad %2')")
                            .arg(codigo)
                            .arg(i));
        }
        for (int i = 5; i <= 1000; ++i) {
            const QString codigo = QString::number(i).rightJustified(4, QLatin1Char(' '));
            const QString unidad = QString::number(1 + i % 1000).rightJustified(4, QLatin1Char(' '));
            cn->Execute(QStringLiteral("INSERT INTO TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('%1', 'Caja %2', '%3')")
                            .arg(codigo)
                            .arg(i)
                            .arg(unidad));
        }
        for (int i = 4; i <= 10000; ++i) {
            const QString codigo = QString::number(i).rightJustified(4, QLatin1Char(' '));
            cn->Execute(QStringLiteral("INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) "
                                       "VALUES ('%1', 'Preset %2', 'RP_CAJA', "
                                       "'@|1|0|1|1|0|1|0|1|1|1|1|@|EF|CH|@|FA|NC|@|0|0|1|0|0|0|', 0)")
                            .arg(codigo)
                            .arg(i));
        }
        cn->CommitTrans();
        cn->Close();
        return archivo;
    }();
    return ruta;
}

void Conecta() {
    db::DB_Dll& base = db::DB();
    if (base.gOpenFlag) return;
    base.gServidor = QStringLiteral("SQLITE");
    base.gDBName = BaseGrande();
    base.gUsuario = QStringLiteral("admin");
    base.OpenServerADODB(false, 3, QString(), true, false);
    global::gUsuarioLogeado = QStringLiteral("admin");
}

// The window's whole GRABAR on a pinned preset that exists (update) and Inicializa.
void BM_GrabarEnVentana(benchmark::State& state) {
    Conecta();
    editor::RP_CFG_CAJAS ventana;
    ventana.Form_Load();
    for (auto _ : state) {
        state.PauseTiming();
        ventana.txtFields(0)->setText(QStringLiteral("5000"));
        ventana.CargaConfigReporte();
        ventana.HabilitaEdicion(true);
        ventana.chkAlMenu()->setChecked(true);
        state.ResumeTiming();
        if (!ventana.GrabaConfigReporte()) state.SkipWithError("the save failed");
        ventana.Inicializa();
    }
}
BENCHMARK(BM_GrabarEnVentana)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same without the window: encode, existence test, UPDATE, publication.
void BM_GrabarSinVentana(benchmark::State& state) {
    Conecta();
    editor::EstadoPreset estado;
    estado.permitir = {1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1};
    editor::AlmacenPresets almacen(db::DB());
    for (auto _ : state) {
        const QString configuracion = editor::CodificaConfiguracion(estado);
        const auto r = almacen.Graba(QStringLiteral("5000"), QStringLiteral("Preset 5000"), configuracion, 1,
                                     QStringLiteral("admin"));
        if (!r.ok()) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_GrabarSinVentana)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Inicializa alone (what the round trip spends refilling the window).
void BM_Inicializa(benchmark::State& state) {
    Conecta();
    editor::RP_CFG_CAJAS ventana;
    ventana.Form_Load();
    for (auto _ : state) ventana.Inicializa();
}
BENCHMARK(BM_Inicializa)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two biggest parts of Inicializa on this database.
void BM_ProximoCodigo(benchmark::State& state) {
    Conecta();
    editor::AlmacenPresets almacen(db::DB());
    for (auto _ : state) benchmark::DoNotOptimize(almacen.ProximoCodigo());
}
BENCHMARK(BM_ProximoCodigo)->Unit(benchmark::kMillisecond);

void BM_CargaUnidadesNegocio(benchmark::State& state) {
    Conecta();
    editor::RP_CFG_CAJAS ventana;
    ventana.Form_Load();
    for (auto _ : state) ventana.CargaUnidadesNegocio();
}
BENCHMARK(BM_CargaUnidadesNegocio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CRP_APP_FOLDER", Carpeta().path().toLocal8Bit());
    QApplication app(argc, argv);
    editor::RP_CFG_CAJAS::SetFinDelPrograma([] {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
