#include "platform/embedded/sqlite_locking.h"

#include <cstring>
#include <sqlite3.h>

namespace plat::embedded {

const char* BeginStatement(bool soloLectura) { return soloLectura ? "BEGIN" : "BEGIN IMMEDIATE"; }

namespace {

// The journal mode a pragma statement leaves the connection in ("" when it fails).
bool ModoWal(sqlite3* db, const char* pragma) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) != SQLITE_OK) return false;
    bool wal = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* modo = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        wal = modo && std::strcmp(modo, "wal") == 0;
    }
    sqlite3_finalize(stmt);
    return wal;
}

}  // namespace

bool UsaRegistroPrevio(sqlite3* db, bool soloLectura) {
    if (!db) return false;
    // Asking first: a file in the mode already (every open but the first)
    // is not asked to change.
    if (ModoWal(db, "PRAGMA journal_mode")) return true;
    return !soloLectura && ModoWal(db, "PRAGMA journal_mode=WAL");
}

const char* DescripcionOcupada() {
    return "Lock request time out period exceeded. The database was busy: another connection kept it locked "
           "for writing longer than this statement waits (the command time-out).";
}

}  // namespace plat::embedded
