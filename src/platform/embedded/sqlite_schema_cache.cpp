// The declared types of the tables' columns, kept for the rewriting while
// the schema does not change.
#include "platform/embedded/sqlite_backend.h"

#include "platform/ado/ado_enums.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"
#include "platform/embedded/sqlite_backend_internal.h"
#include "platform/embedded/sqlite_preopen.h"
#include "platform/embedded/sqlite_values.h"
#include "platform/embedded/sqlserver_dialect.h"
#include "platform/embedded/sqlserver_errors.h"
#include "platform/embedded/sqlserver_functions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace plat {

using namespace sqlserver;
using namespace embedded;

// The declared types of a table's or view's columns, for the rewriting.
// What was kept is emptied when this connection changes the schema (see
// run) and when the schema's version moved. The version is read, which
// costs a visit to the file, only when the database changed while this
// connection changed no rows: another connection wrote. The engine's data
// version, kept in memory, tells of such changes as of this connection's
// last read of the file, so another connection's new schema is seen from
// the second statement that reads the database after it.
const ColumnTypes* SqliteBackend::columnTypes(const QString& table) {
    if (!schemaChecked_) {
        schemaChecked_ = true;
        unsigned int dataVersion = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion) != SQLITE_OK) dataVersion = 0;
        const qint64 ownChanges = sqlite3_total_changes64(db_);
        const bool others = dataVersion == 0 || (dataVersion != dataVersion_ && ownChanges == ownChanges_);
        dataVersion_ = dataVersion;
        ownChanges_ = ownChanges;
        if (!others && schemaVersion_ >= 0) return typesOf(table);
        int version = -1;
        if (!schemaVersionQuery_) sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &schemaVersionQuery_, nullptr);
        if (schemaVersionQuery_ && sqlite3_step(schemaVersionQuery_) == SQLITE_ROW)
            version = sqlite3_column_int(schemaVersionQuery_, 0);
        if (schemaVersionQuery_) sqlite3_reset(schemaVersionQuery_);
        if (version != schemaVersion_ || version < 0) {
            columnTypes_.clear();
            schemaVersion_ = version;
        }
    }
    return typesOf(table);
}

const ColumnTypes* SqliteBackend::typesOf(const QString& table) {
    const QString key = table.toUpper();
    auto it = columnTypes_.find(key);
    if (it == columnTypes_.end()) {
        ColumnTypes types;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray info = (QStringLiteral("PRAGMA table_info(") + quoted(table) + QLatin1Char(')')).toUtf8();
        if (sqlite3_prepare_v2(db_, info.constData(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) types.insert(columnText(stmt, 1).toUpper(), ColumnTypeOf(columnText(stmt, 2)));
        sqlite3_finalize(stmt);
        it = columnTypes_.emplace(key, types.isEmpty() ? std::nullopt : std::optional<ColumnTypes>(std::move(types))).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace plat
