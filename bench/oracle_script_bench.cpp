// Time per statement of the script runner (normalisation, cut, translation
// and filtering, with execution left out) and of the Oracle translation of
// one long statement, at 1,000, 10,000 and 100,000 statements or literals.
// Both must grow with the length of their text: the program prints, for each
// benchmark, the time per statement at 100,000 over the time at 1,000 and
// exits with 1 when a ratio exceeds the limit (1.5, or the first argument
// after the benchmark library's own).
#include "db/oracle_dialect.h"
#include "db/script_runner.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;");

// Discards the statements, counting them, so only the runner's own work is timed.
class DestinoNulo : public db::DestinoGuion {
public:
    void IniciaTransaccion() override { ++ordenes; }
    void ConfirmaTransaccion() override { ++ordenes; }
    void DeshaceTransaccion() override { ++ordenes; }
    long Ejecuta(const QString& sentencia) override {
        longitud += sentencia.size();
        return 1;
    }
    long ordenes = 0;
    long long longitud = 0;
};

// A script in the suite's style: statements separated by line ends and GO,
// transaction commands, date and empty literals, LEN, ISNULL and brackets.
QString Guion(int sentencias) {
    QString g;
    g.reserve(sentencias * 80);
    g += QStringLiteral("SET NOCOUNT ON\r\n");
    for (int i = 0; i < sentencias; ++i) {
        const QString n = QString::number(i);
        switch (i % 5) {
        case 0: g += QStringLiteral("BEGIN TRANSACTION\r"); break;
        case 1:
            g += QStringLiteral("INSERT INTO MV_CAJA ([CODIGO], FECHA, NOMBRE) VALUES (") + n +
                 QStringLiteral(", '31/12/2025', 'Caja ") + n + QStringLiteral("')\r\n");
            break;
        case 2:
            g += QStringLiteral("UPDATE TA_CONFIG_RPTS SET NOMBRE = 'x' WHERE CODIGO = '") + n +
                 QStringLiteral("' AND MENU = ''\r\nGO\r\n");
            break;
        case 3:
            g += QStringLiteral("DELETE FROM MV_X WHERE LEN(A) > 3 AND ISNULL(B,0) = ") + n +
                 QStringLiteral(" AND F < '2026-01-31'\r\n");
            break;
        default: g += QStringLiteral("COMMIT TRANSACTION\r\n"); break;
        }
    }
    return g;
}

// One statement with `literales` date literals in an IN list.
QString SentenciaLarga(int literales) {
    QString s;
    s.reserve(literales * 16 + 64);
    s += QStringLiteral("SELECT [A], LEN(B) FROM T WHERE ISNULL(C,0) = 0 AND F IN (");
    for (int i = 0; i < literales; ++i) {
        if (i) s += u',';
        s += QStringLiteral("'%1/%2/20%3'").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + (i / 28) % 12, 2, 10, QChar(u'0')).arg(10 + (i / 336) % 90);
    }
    s += u')';
    return s;
}

void BM_Guion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QString guion = Guion(n);
    for (auto _ : state) {
        QString texto = guion;
        DestinoNulo destino;
        long filas = 0;
        db::EjecutaScript(destino, kOracle, texto, filas);
        benchmark::DoNotOptimize(destino.longitud);
        if (filas <= 0) state.SkipWithError("no statement executed");
    }
    state.counters["sentencias"] = n;
}

void BM_SentenciaLarga(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QString sentencia = SentenciaLarga(n);
    for (auto _ : state) {
        QString r = db::OracleDicc(kOracle, sentencia);
        benchmark::DoNotOptimize(r.size());
    }
    state.counters["sentencias"] = n;
}

BENCHMARK(BM_Guion)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SentenciaLarga)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Keeps the fastest repetition of each run, in nanoseconds of processor time
// per statement (processor time, so that other work on a shared machine
// does not blur the comparison).
class Recolector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const auto it = run.counters.find("sentencias");
            if (it == run.counters.end() || it->second.value <= 0) continue;
            const double ns = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations) / it->second.value;
            const std::string familia = run.run_name.function_name;
            const long cantidad = static_cast<long>(it->second.value);
            auto& mejor = porSentencia[familia][cantidad];
            if (mejor == 0 || ns < mejor) mejor = ns;
        }
    }
    std::map<std::string, std::map<long, double>> porSentencia;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    double limite = 1.5;
    if (argc > 1) limite = std::atof(argv[1]);
    Recolector recolector;
    benchmark::RunSpecifiedBenchmarks(&recolector);
    benchmark::Shutdown();

    int resultado = 0;
    for (const auto& [familia, tiempos] : recolector.porSentencia) {
        for (const auto& [cantidad, ns] : tiempos)
            std::printf("%s: %ld statements, %.1f ns per statement\n", familia.c_str(), cantidad, ns);
        const auto menor = tiempos.find(1000);
        const auto mayor = tiempos.find(100000);
        if (menor == tiempos.end() || mayor == tiempos.end()) continue;
        const double razon = mayor->second / menor->second;
        const bool bien = razon <= limite;
        std::printf("%s: time per statement at 100000 / at 1000 = %.2f (limit %.2f) %s\n", familia.c_str(), razon,
                    limite, bien ? "ok" : "TOO SLOW");
        if (!bien) resultado = 1;
    }
    return resultado;
}
