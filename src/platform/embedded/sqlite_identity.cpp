// The identity values a connection inserted (@@IDENTITY for the
// connection, SCOPE_IDENTITY() for the batch) and NEWID().
#include "platform/embedded/sqlite_backend.h"

#include <QByteArray>
#include <QUuid>
#include <sqlite3.h>

#include <optional>

namespace plat {

namespace {

// sqlsrv_identity() and SCOPE_IDENTITY(): the value kept, NULL when none.
void identityFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* value = static_cast<const std::optional<qint64>*>(sqlite3_user_data(ctx));
    if (*value) sqlite3_result_int64(ctx, **value);
    else sqlite3_result_null(ctx);
}

// NEWID(): a new uniqueidentifier, as the server shows it (upper case, 36
// characters).
void newIdFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
    sqlite3_result_text(ctx, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
}

}  // namespace

int SqliteBackend::registerIdentityFunctions(sqlite3* db) {
    int rc = sqlite3_create_function_v2(db, "sqlsrv_identity", 0, SQLITE_UTF8, &identity_, identityFunction, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "SCOPE_IDENTITY", 0, SQLITE_UTF8, &scopeIdentity_, identityFunction, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "NEWID", 0, SQLITE_UTF8, nullptr, newIdFunction, nullptr, nullptr, nullptr);
    return rc;
}

// After an INSERT into `table` that added rows: when the table has an
// identity column (its key, numbered by the engine), the last value the
// statement gave it.
void SqliteBackend::noteIdentity(const QString& table) {
    if (table.isEmpty() || sqlite3_changes(db_) == 0) return;
    int autoIncrement = 0;
    const QByteArray name = table.toUtf8();
    if (sqlite3_table_column_metadata(db_, nullptr, name.constData(), "rowid", nullptr, nullptr, nullptr, nullptr,
                                      &autoIncrement) != SQLITE_OK ||
        !autoIncrement)
        return;
    identity_ = scopeIdentity_ = sqlite3_last_insert_rowid(db_);
}

}  // namespace plat
