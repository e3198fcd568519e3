// Time per level of the embedded database's rewriting of nested CAST and
// CONVERT calls, at 100, 1,000 and 10,000 levels. The cost must grow with
// the length of the statement: the program prints the time per level at
// 10,000 over the time at 100 and exits with 1 when the ratio exceeds the
// limit (2.0, or the first argument after the benchmark library's own).
#include "platform/embedded/sqlserver_dialect.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

QString Anidada(int niveles) {
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < niveles; ++i) sql += i % 2 ? QStringLiteral("CAST(") : QStringLiteral("CONVERT(int, ");
    sql += QStringLiteral("A + 1");
    for (int i = niveles - 1; i >= 0; --i) sql += i % 2 ? QStringLiteral(" AS int)") : QStringLiteral(")");
    return sql + QStringLiteral(" FROM T");
}

void BM_Anidada(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QString sql = Anidada(n);
    for (auto _ : state) {
        const plat::sqlserver::Rewritten r = plat::sqlserver::Rewrite(sql);
        benchmark::DoNotOptimize(r.sql.size());
    }
    state.counters["niveles"] = n;
}

BENCHMARK(BM_Anidada)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

class Recolector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const auto it = run.counters.find("niveles");
            if (it == run.counters.end() || it->second.value <= 0) continue;
            const double ns = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations) / it->second.value;
            double& mejor = porNivel[static_cast<long>(it->second.value)];
            if (mejor == 0 || ns < mejor) mejor = ns;
        }
    }
    std::map<long, double> porNivel;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const double limite = argc > 1 ? std::atof(argv[1]) : 2.0;
    Recolector recolector;
    benchmark::RunSpecifiedBenchmarks(&recolector);
    benchmark::Shutdown();
    for (const auto& [niveles, ns] : recolector.porNivel) std::printf("%ld levels: %.1f ns per level\n", niveles, ns);
    if (!recolector.porNivel.count(100) || !recolector.porNivel.count(10000)) return 1;
    const double razon = recolector.porNivel[10000] / recolector.porNivel[100];
    const bool bien = razon <= limite;
    std::printf("time per level at 10000 / at 100 = %.2f (limit %.2f) %s\n", razon, limite, bien ? "ok" : "TOO SLOW");
    return bien ? 0 : 1;
}
