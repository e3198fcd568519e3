#include "platform/embedded/sqlite_locking.h"

#include <cstring>
#include <sqlite3.h>

namespace plat::embedded {

const char* BeginStatement(bool soloLectura) { return soloLectura ? "BEGIN" : "BEGIN IMMEDIATE"; }

bool UsaRegistroPrevio(sqlite3* db, bool soloLectura) {
    if (!db) return false;
    const char* pragma = soloLectura ? "PRAGMA journal_mode" : "PRAGMA journal_mode=WAL";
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

const char* DescripcionOcupada() {
    return "Lock request time out period exceeded. The database was busy: another connection kept it locked "
           "for writing longer than this statement waits (the command time-out).";
}

}  // namespace plat::embedded
