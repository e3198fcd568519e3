// Lookup list window benchmark on an embedded database of 100,000 article
// rows with 5 columns (LOOKUP_BENCH_ROWS=N for another count, 1,000,000 in
// the script's million-row mode). One program, several modes, each run as its own
// process so that its peak memory is its own (bench/run_lookup_bench.sh runs
// them all and prints the figures):
//
//   lookup_window_bench build DB PLAIN_SQL  creates the embedded database DB and a
//                                           plain SQL script with the same rows
//   lookup_window_bench window DB           opens the list window on a complete
//                                           statement, stops at its first paint
//   lookup_window_bench bare                shows one bare window, stops at its first paint
//   lookup_window_bench search DB           Busqueda per keystroke on the loaded rows
//
// "window" and "bare" print: paint_ns=<CLOCK_REALTIME at the first paint>
// maxrss_kb=<peak resident set> (and, for the window, rows and text bytes).
// With LOOKUP_BENCH_PNG=FILE the window saves a picture of itself there
// after its first paint (to look at the list the benchmark measures).

#include "db/db_dll.h"
#include "lookup/lector_filas.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/modelo_filas.h"
#include "lookup/vista_filas.h"
#include "platform/ado/ado_connection.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/dialogs/scripted_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// The article rows of the benchmark's database.
int FilasBench() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("LOOKUP_BENCH_ROWS", &ok);
    return ok && n > 0 ? n : 100000;
}
const char* const kSentencia = "SELECT IDARTICULO, DESCRIPCION, IDFAMILIA, PUNTOPEDIDO, STOCK FROM MA_ARTICULOS";

long long RelojNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// With LOOKUP_BENCH_SMAPS=FILE the memory map at the first paint is copied
// there (where the resident memory goes, mapping by mapping).
void CopiaMapa(const char* paso = "") {
    if (!qEnvironmentVariableIsSet("LOOKUP_BENCH_SMAPS")) return;
    const QString destino = qEnvironmentVariable("LOOKUP_BENCH_SMAPS") + QString::fromLatin1(paso);
    QFile::remove(destino);
    QFile mapa(QStringLiteral("/proc/self/smaps"));
    QFile salida(destino);
    if (mapa.open(QIODevice::ReadOnly) && salida.open(QIODevice::WriteOnly)) salida.write(mapa.readAll());
}

long PicoKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The row i: code, description, family, reorder point, stock.
QStringList Fila(int i) {
    static const char* const palabras[] = {"Tornillo", "Tuerca", "Arandela", "Clavo", "Bisagra", "Perno", "Taco", "Grampa"};
    return {QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("%1 %2 mm serie %3").arg(QLatin1String(palabras[i % 8])).arg(i % 97).arg(i % 13),
            QStringLiteral("%1").arg(i % 40, 2, 10, QLatin1Char('0')), QString::number(i % 5 * 10),
            QString::number(i % 31)};
}

// Runs the schema on a new embedded file and fills it; writes the same rows as a plain SQLite script.
int Construye(const QString& ruta, const QString& plano, const QString& esquema) {
    QFile::remove(ruta);
    auto cn = std::make_shared<plat::Connection>();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + ruta + QStringLiteral(";Mode=Create"));
    QFile f(esquema);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QString lote;
    for (const QString& linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (linea.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            if (!lote.trimmed().isEmpty()) cn->Execute(lote);
            lote.clear();
        } else {
            lote += linea + QLatin1Char('\n');
        }
    }
    if (!lote.trimmed().isEmpty()) cn->Execute(lote);
    cn->BeginTrans();
    for (int i = 0, filas = FilasBench(); i < filas; ++i) {
        const QStringList f5 = Fila(i);
        cn->ExecuteWithParams(
            QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA, PUNTOPEDIDO, STOCK) VALUES (?,?,?,?,?)"),
            {plat::Variant(f5[0]), plat::Variant(f5[1]), plat::Variant(f5[2]), plat::Variant(f5[3].toLongLong()),
             plat::Variant(f5[4].toLongLong())});
    }
    cn->CommitTrans();
    cn->Close();

    QFile p(plano);
    if (!p.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream s(&p);
    s << "CREATE TABLE MA_ARTICULOS (IDARTICULO varchar(25) PRIMARY KEY, DESCRIPCION varchar(100), "
         "IDFAMILIA varchar(10), PUNTOPEDIDO money, STOCK money);\nBEGIN;\n";
    for (int i = 0, filas = FilasBench(); i < filas; ++i) {
        const QStringList f5 = Fila(i);
        s << "INSERT INTO MA_ARTICULOS VALUES ('" << f5[0] << "','" << f5[1] << "','" << f5[2] << "'," << f5[3] << ','
          << f5[4] << ");\n";
    }
    s << "COMMIT;\n";
    return 0;
}

// Reports the first paint of a widget and quits.
class PrimeraPintura : public QObject {
public:
    explicit PrimeraPintura(std::function<void()> alPintar) : alPintar_(std::move(alPintar)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !hecho_) {
            hecho_ = true;
            alPintar_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> alPintar_;
    bool hecho_ = false;
};

void Conecta(const QString& ruta) {
    db::DB_Dll& base = db::DB();
    base.gServidor = QStringLiteral("SQLITE");
    base.gDBName = ruta;
    base.gUsuario = QStringLiteral("sa");
    base.OpenServerADODB(false, 3, QString(), false, false);
}

int Ventana(const QString& ruta) {
    if (qEnvironmentVariableIsSet("LOOKUP_BENCH_STEPS")) std::fprintf(stderr, "before_connect_kb=%ld\n", PicoKb());
    CopiaMapa("_0");
    Conecta(ruta);
    if (qEnvironmentVariableIsSet("LOOKUP_BENCH_STEPS")) std::fprintf(stderr, "after_connect_kb=%ld\n", PicoKb());
    CopiaMapa("_1");
    if (!db::DB().gOpenFlag) return 1;
    lookup::Lib_FrmCons3 v;
    v.SQL = qEnvironmentVariableIsSet("LOOKUP_BENCH_SQL") ? qEnvironmentVariable("LOOKUP_BENCH_SQL")
                                                          : QString::fromLatin1(kSentencia);
    v.OrdenarPorLwv = true;
    v.MuestraStock = QStringLiteral("SI");
    v.StkNivel1 = plat::Variant(0x008000);
    v.StkNivel2 = plat::Variant(0x800000);
    v.StkNivel3 = plat::Variant(0x0000C0);
    PrimeraPintura pintura([&] {
        const long long ns = RelojNs();
        std::printf("paint_ns=%lld maxrss_kb=%ld rows=%d text_bytes=%lld store_bytes=%lld\n", ns, PicoKb(),
                    v.Modelo().Filas(), [&] {
                        long long b = 0;
                        for (int f = 0; f < v.Modelo().Filas(); ++f)
                            for (int c = 0; c < v.Modelo().Columnas(); ++c) b += v.Modelo().Texto(f, c).toUtf8().size();
                        return b;
                    }(),
                    static_cast<long long>(v.Modelo().BytesAlmacenados()));
        std::fflush(stdout);
        CopiaMapa();
        QMetaObject::invokeMethod(qApp, [&v] {
            if (qEnvironmentVariableIsSet("LOOKUP_BENCH_PNG")) v.grab().save(qEnvironmentVariable("LOOKUP_BENCH_PNG"), "PNG");
            qApp->exit(0);
        }, Qt::QueuedConnection);
    });
    v.Lista()->viewport()->installEventFilter(&pintura);
    if (qEnvironmentVariableIsSet("LOOKUP_BENCH_STEPS")) std::fprintf(stderr, "window_made_kb=%ld\n", PicoKb());
    CopiaMapa("_2");
    QElapsedTimer carga;
    carga.start();
    v.Load();
    std::fprintf(stderr, "load_ms=%lld loaded_kb=%ld\n", static_cast<long long>(carga.elapsed()), PicoKb());
    CopiaMapa("_3");
    v.show();
    return QApplication::exec();
}

// Where the load's time goes: the bare read, the read into the store, the sort.
class SinDestino : public plat::RowSink {
public:
    void columns(const QVector<plat::ColumnInfo>&) override {}
    bool row(const QByteArrayView*, int) override { return true; }
};

int Partes(const QString& ruta) {
    Conecta(ruta);
    QElapsedTimer t;
    SinDestino nada;
    t.start();
    db::DB().LeeFilasSQL(QString::fromLatin1(kSentencia), nada);
    const qint64 lectura = t.elapsed();
    lookup::ModeloFilas modelo;
    lookup::OpcionesLectura o;
    o.esArticulos = qEnvironmentVariableIsSet("LK_ART");
    o.muestraStock = o.esArticulos;
    o.stkNiveles = {plat::Variant(1), plat::Variant(2), plat::Variant(3), plat::Variant(4)};
    lookup::VistaFilas vista;
    if (qEnvironmentVariableIsSet("LK_VISTA")) vista.setModel(&modelo);
    lookup::LectorFilas lector(modelo, o, nullptr, [&](const QVector<plat::ColumnInfo>& c) {
        QStringList titulos;
        for (const auto& col : c) titulos << col.name;
        modelo.Reinicia(titulos);
    });
    t.start();
    db::DB().LeeFilasSQL(QString::fromLatin1(kSentencia), lector);
    lector.Termina();
    const qint64 almacen = t.elapsed();
    t.start();
    modelo.Ordena(0, Qt::AscendingOrder);
    const qint64 orden = t.elapsed();
    std::printf("read_only_ms=%lld read_into_store_ms=%lld sort_ms=%lld\n", static_cast<long long>(lectura),
                static_cast<long long>(almacen), static_cast<long long>(orden));
    return 0;
}

int Desnuda() {
    QWidget w;
    w.resize(640, 420);
    PrimeraPintura pintura([] {
        std::printf("paint_ns=%lld maxrss_kb=%ld\n", RelojNs(), PicoKb());
        std::fflush(stdout);
        CopiaMapa();
        QMetaObject::invokeMethod(qApp, [] { qApp->exit(0); }, Qt::QueuedConnection);
    });
    w.installEventFilter(&pintura);
    w.show();
    return QApplication::exec();
}

int Busqueda(const QString& ruta) {
    Conecta(ruta);
    lookup::Lib_FrmCons3 v;
    v.SQL = QString::fromLatin1(kSentencia);
    v.OrdenarPorLwv = true;
    v.Load();
    // Typing texts into the search boxes, one keystroke at a time: a text found
    // early, one found late, one never found, and one in the description column.
    const QString tarde = QStringLiteral("ART%1").arg(FilasBench() - 2, 6, 10, QLatin1Char('0'));
    const struct {
        int columna;
        QString texto;
    } tecleos[] = {{0, QStringLiteral("ART000123")},
                   {0, tarde},
                   {0, QStringLiteral("XYZ")},
                   {1, QStringLiteral("Bisagra 96 mm")},
                   {1, QStringLiteral("Zzz no existe")}};
    std::vector<double> ms;
    QElapsedTimer t;
    for (int vuelta = 0; vuelta < 20; ++vuelta)
        for (const auto& k : tecleos) {
            const QString& texto = k.texto;
            for (int n = 1; n <= texto.size(); ++n) {
                t.start();
                volatile int r = v.Busqueda(k.columna, texto.left(n));
                (void)r;
                ms.push_back(t.nsecsElapsed() / 1e6);
            }
        }
    std::sort(ms.begin(), ms.end());
    double suma = 0;
    for (double x : ms) suma += x;
    std::printf("keystrokes=%zu mean_ms=%.3f median_ms=%.3f p99_ms=%.3f max_ms=%.3f\n", ms.size(), suma / ms.size(),
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    // The same through the box, as the user types (selection and scrolling included).
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (modo == QLatin1String("build") && argc > 4) {
        QCoreApplication app(argc, argv);
        return Construye(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    plat::ScriptedDialogs dialogos;  // a failure is recorded, never waits for a person
    if (modo == QLatin1String("window") && argc > 2) return Ventana(QString::fromLocal8Bit(argv[2]));
    if (modo == QLatin1String("bare")) return Desnuda();
    if (modo == QLatin1String("parts") && argc > 2) return Partes(QString::fromLocal8Bit(argv[2]));
    if (modo == QLatin1String("search") && argc > 2) return Busqueda(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: %s build DB PLAIN_SQL SCHEMA | window DB | bare | search DB\n", argv[0]);
    return 2;
}
