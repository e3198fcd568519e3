// Triggers that keep date columns and sized text columns as the server
// keeps them.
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

// Date columns keep "yyyy-mm-dd hh:mm:ss" whatever form a statement gave
// (dd/mm/yy, dd/mm/yyyy hh:mm, ...); a text that is no date fails the
// statement as on the server. A sized text column keeps at most its size:
// the length check lets through only an excess of trailing blanks, which
// is cut, as the server cuts it.
void SqliteBackend::refreshTypeTriggers(const QString& table) {
    if (table.isEmpty()) return;
    QStringList columns;
    QVector<QPair<QString, long>> sized;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray info = (QStringLiteral("PRAGMA table_info(") + quoted(table) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(db_, info.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const DeclaredType type = ParseDeclaredType(columnText(stmt, 2));
            if (IsDateType(type.name)) columns << columnText(stmt, 1);
            else if (IsTextType(type.name) && type.size > 0) sized.push_back({columnText(stmt, 1), type.size});
        }
    }
    sqlite3_finalize(stmt);
    const QString cutInsert = quoted(QStringLiteral("sqlsrv_len_ins_") + table);
    const QString cutUpdate = quoted(QStringLiteral("sqlsrv_len_upd_") + table);
    QString cut = QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2;").arg(cutInsert, cutUpdate);
    if (!sized.isEmpty()) {
        QStringList longer, sets, names;
        for (const auto& [name, size] : sized) {
            longer << QStringLiteral("length(NEW.%1) > %2").arg(quoted(name)).arg(size);
            sets << QStringLiteral("%1 = substr(%1, 1, %2)").arg(quoted(name)).arg(size);
            names << quoted(name);
        }
        const QString body = QStringLiteral(" FOR EACH ROW WHEN %1 BEGIN UPDATE %2 SET %3 WHERE rowid = NEW.rowid; END;")
                                 .arg(longer.join(QStringLiteral(" OR ")), quoted(table), sets.join(QStringLiteral(", ")));
        cut += QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2").arg(cutInsert, quoted(table)) + body;
        cut += QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3")
                   .arg(cutUpdate, names.join(QStringLiteral(", ")), quoted(table)) +
               body;
    }
    execRaw(cut.toUtf8().constData(), QStringLiteral("CREATE"));
    const QString insertTrigger = quoted(QStringLiteral("sqlsrv_dates_ins_") + table);
    const QString updateTrigger = quoted(QStringLiteral("sqlsrv_dates_upd_") + table);
    QString sql = QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2;").arg(insertTrigger, updateTrigger);
    if (!columns.isEmpty()) {
        QStringList sets, names;
        for (const QString& c : columns) {
            sets << quoted(c) + QStringLiteral(" = sqlsrv_datetime(NEW.") + quoted(c) + QLatin1Char(')');
            names << quoted(c);
        }
        const QString body = QStringLiteral(" FOR EACH ROW BEGIN UPDATE %1 SET %2 WHERE rowid = NEW.rowid; END;")
                                 .arg(quoted(table), sets.join(QStringLiteral(", ")));
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2").arg(insertTrigger, quoted(table)) + body;
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3")
                   .arg(updateTrigger, names.join(QStringLiteral(", ")), quoted(table)) +
               body;
    }
    execRaw(sql.toUtf8().constData(), QStringLiteral("CREATE"));
}

}  // namespace plat
