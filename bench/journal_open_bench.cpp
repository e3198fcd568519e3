// What the write-ahead log costs a program that opens an embedded database:
// opening the suite's database file, reading its schema and a first table,
// and closing it (the last connection's close folds the log back into the
// file), once with the file in rollback-journal mode and once in
// write-ahead-log mode; the mode statement every connection runs on a file
// already in that mode; and the one-time switch of a file to the log.

#include "support/suite_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QTemporaryDir& Carpeta() {
    static QTemporaryDir carpeta;
    return carpeta;
}

// A copy of the suite's database in the journal mode `modo`.
QByteArray Archivo(const char* modo) {
    static const QString original = testsupport::CreateSuiteDatabase(Carpeta().path(), QStringLiteral("original.db"));
    const QString ruta = Carpeta().filePath(QString::fromLatin1(modo) + QStringLiteral(".db"));
    if (!QFile::exists(ruta)) {
        QFile::copy(original, ruta);
        sqlite3* db = nullptr;
        sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, (QByteArray("PRAGMA journal_mode=") + modo).constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return ruta.toUtf8();
}

void AbreYLee(const QByteArray& ruta, const char* antes) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (antes) sqlite3_exec(db, antes, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master; SELECT CODIGO FROM TA_CONFIG_RPTS", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_AbreRollback(benchmark::State& state) {
    const QByteArray ruta = Archivo("delete");
    for (auto _ : state) AbreYLee(ruta, nullptr);
}
BENCHMARK(BM_AbreRollback)->Unit(benchmark::kMicrosecond);

void BM_AbreWal(benchmark::State& state) {
    const QByteArray ruta = Archivo("wal");
    for (auto _ : state) AbreYLee(ruta, nullptr);
}
BENCHMARK(BM_AbreWal)->Unit(benchmark::kMicrosecond);

// As every connection of the backend opens a file for writing: it asks for
// the mode (and would change it only if it were not the log).
void BM_AbreWalPreguntandoElModo(benchmark::State& state) {
    const QByteArray ruta = Archivo("wal");
    for (auto _ : state) AbreYLee(ruta, "PRAGMA journal_mode");
}
BENCHMARK(BM_AbreWalPreguntandoElModo)->Unit(benchmark::kMicrosecond);

// Asking for the change on a file in the log already (what the backend avoids).
void BM_AbreWalPidiendoElModo(benchmark::State& state) {
    const QByteArray ruta = Archivo("wal");
    for (auto _ : state) AbreYLee(ruta, "PRAGMA journal_mode=WAL");
}
BENCHMARK(BM_AbreWalPidiendoElModo)->Unit(benchmark::kMicrosecond);

// The first open of a file still in rollback mode.
void BM_PasaAWal(benchmark::State& state) {
    const QByteArray origen = Archivo("delete");
    const QByteArray ruta = Carpeta().filePath(QStringLiteral("paso.db")).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QString::fromUtf8(ruta));
        QFile::copy(QString::fromUtf8(origen), QString::fromUtf8(ruta));
        state.ResumeTiming();
        AbreYLee(ruta, "PRAGMA journal_mode=WAL");
    }
}
BENCHMARK(BM_PasaAWal)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
