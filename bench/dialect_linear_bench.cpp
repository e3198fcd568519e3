// Time per token of the embedded database's rewriting on statements that
// grow in one direction: a chain of "+" (numbers, and texts with
// separators), table hints in many subqueries, owner-qualified columns and
// many comparisons, each at about 1,000, 10,000 and 100,000 tokens. Every
// rewrite is one pass over the tokens, so the time per token must stay
// flat: the program prints it for each shape and size, and exits with 1
// when, for any shape, the time per token at 100,000 exceeds the time at
// 1,000 by more than the limit (2.0, or the first argument after the
// benchmark library's own).
#include "platform/embedded/sqlserver_dialect.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using plat::sqlserver::Rewrite;
using plat::sqlserver::Tokenize;

// The statement of `shape` with `n` repetitions of its growing part.
QString Sentencia(int shape, int n) {
    QString sql;
    switch (shape) {
    case 0:  // SELECT 1 + 1 + ... + 1
        sql = QStringLiteral("SELECT 1");
        for (int i = 1; i < n; ++i) sql += QStringLiteral(" + 1");
        return sql;
    case 1:  // b + ';' + b + ';' + ... : a row's columns joined by separators
        sql = QStringLiteral("SELECT b");
        for (int i = 1; i < n; ++i) sql += QStringLiteral(" + ';' + b");
        return sql + QStringLiteral(" FROM T");
    case 2:  // with(nolock) in each of many subqueries
        sql = QStringLiteral("SELECT A FROM T with(nolock) WHERE A IN (SELECT A FROM T with(nolock))");
        for (int i = 1; i < n; ++i) sql += QStringLiteral(" OR A IN (SELECT A FROM dbo.T with(nolock) WHERE B = 1)");
        return sql;
    case 3:  // dbo.T.C columns
        sql = QStringLiteral("SELECT dbo.T.C");
        for (int i = 1; i < n; ++i) sql += QStringLiteral(", dbo.T.C");
        return sql + QStringLiteral(" FROM dbo.T");
    default:  // comparisons of unknown kinds, some inside others
        sql = QStringLiteral("SELECT A FROM T WHERE A = '1'");
        for (int i = 1; i < n; ++i)
            sql += i % 2 ? QStringLiteral(" OR B = (SELECT C FROM U WHERE D = 1)") : QStringLiteral(" OR A = '1'");
        return sql;
    }
}

const char* const kNombres[] = {"mas_numeros", "mas_textos", "hints", "dbo_columnas", "comparaciones"};
constexpr int kFormas = 5;

// Repetitions that give about `tokens` tokens.
int Repeticiones(int shape, long tokens) {
    const long una = Tokenize(Sentencia(shape, 2)).size() - Tokenize(Sentencia(shape, 1)).size();
    return static_cast<int>(std::max(1L, tokens / una));
}

void BM_Lineal(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const QString sql = Sentencia(shape, Repeticiones(shape, state.range(1)));
    const double tokens = static_cast<double>(Tokenize(sql).size());
    for (auto _ : state) {
        const plat::sqlserver::Rewritten r = Rewrite(sql);
        benchmark::DoNotOptimize(r.sql.size());
    }
    state.counters["tokens"] = tokens;
    state.counters["objetivo"] = static_cast<double>(state.range(1));
    state.SetLabel(kNombres[shape]);
}

BENCHMARK(BM_Lineal)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kFormas - 1, 1), {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

class Recolector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const auto tokens = run.counters.find("tokens");
            const auto objetivo = run.counters.find("objetivo");
            if (tokens == run.counters.end() || objetivo == run.counters.end() || tokens->second.value <= 0) continue;
            const double ns = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations) / tokens->second.value;
            double& mejor = porToken[run.report_label][static_cast<long>(objetivo->second.value)];
            if (mejor == 0 || ns < mejor) mejor = ns;
        }
    }
    std::map<std::string, std::map<long, double>> porToken;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const double limite = argc > 1 ? std::atof(argv[1]) : 2.0;
    Recolector recolector;
    benchmark::RunSpecifiedBenchmarks(&recolector);
    benchmark::Shutdown();
    bool bien = !recolector.porToken.empty();
    for (const auto& [forma, tiempos] : recolector.porToken) {
        for (const auto& [tokens, ns] : tiempos) std::printf("%s %ld tokens: %.1f ns per token\n", forma.c_str(), tokens, ns);
        if (!tiempos.count(1000) || !tiempos.count(100000)) {
            bien = false;
            continue;
        }
        const double razon = tiempos.at(100000) / tiempos.at(1000);
        std::printf("%s: time per token at 100000 / at 1000 = %.2f (limit %.2f) %s\n", forma.c_str(), razon, limite,
                    razon <= limite ? "ok" : "TOO SLOW");
        bien = bien && razon <= limite;
    }
    return bien ? 0 : 1;
}
