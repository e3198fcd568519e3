// The identity values a connection inserted (@@IDENTITY for the
// connection, SCOPE_IDENTITY() for the batch), NEWID() and OBJECT_ID().
#include "platform/embedded/sqlite_backend.h"

#include <QByteArray>
#include <QStringList>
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

// OBJECT_ID('name' [, 'type']): a number for a table, view, index or
// trigger of the database, NULL when there is none. 'tempdb..#name' names
// a temporary table of the connection; '#name' without tempdb is looked
// for in the database, as the server does. Type 'U' is a table, 'V' a view.
void objectIdFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString written = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed();
    QStringList parts = written.split(QLatin1Char('.'));
    for (QString& part : parts) {
        part = part.trimmed();
        if (part.size() >= 2 && ((part.front() == QLatin1Char('[') && part.back() == QLatin1Char(']')) ||
                                 (part.front() == QLatin1Char('"') && part.back() == QLatin1Char('"'))))
            part = part.mid(1, part.size() - 2);
    }
    const QString name = parts.back();
    const bool temporary = parts.size() >= 2 && parts.front().compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0;
    QByteArray type = "%";
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        const QByteArray t = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))).trimmed().toUpper();
        if (t == "U") type = "table";
        else if (t == "V") type = "view";
    }
    const char* sql = temporary
                          ? "SELECT rowid FROM temp.sqlite_master WHERE name = ?1 COLLATE NOCASE AND type LIKE ?2"
                          : "SELECT rowid FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE AND type LIKE ?2";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return sqlite3_result_error(ctx, "OBJECT_ID could not read the schema.", -1);
    }
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, type.constData(), static_cast<int>(type.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW) sqlite3_result_int64(ctx, sqlite3_column_int64(stmt, 0));
    else sqlite3_result_null(ctx);
    sqlite3_finalize(stmt);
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
    for (const int args : {1, 2})
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "OBJECT_ID", args, SQLITE_UTF8, nullptr, objectIdFunction, nullptr, nullptr,
                                            nullptr);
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
