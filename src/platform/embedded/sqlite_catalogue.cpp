// The catalogue: the default database, and the tables and columns listed
// by OpenSchema.
#include "platform/embedded/sqlite_backend.h"

#include "platform/ado/ado_enums.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"
#include "platform/embedded/sqlite_backend_internal.h"
#include "platform/embedded/sqlite_preopen.h"
#include "platform/embedded/sqlite_row_source.h"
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

// ---------------------------------------------------------------- catalogue

bool SqliteBackend::matchesCatalog(const QString& name) const {
    QString t = name.trimmed();
    if (t.isEmpty()) return true;
    const QFileInfo self(path_);
    for (const QString& known : {catalog_, dataSource_, self.fileName(), self.completeBaseName()})
        if (t.compare(known, Qt::CaseInsensitive) == 0) return true;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(t).absoluteFilePath() == path_;
}

void SqliteBackend::setDefaultDatabase(const QString& name) {
    requireOpen();
    drainOpenResults();
    if (matchesCatalog(name)) return;
    const QFileInfo self(path_);
    QStringList candidates = {self.dir().filePath(name.trimmed())};
    if (!self.suffix().isEmpty()) candidates << self.dir().filePath(name.trimmed() + QLatin1Char('.') + self.suffix());
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.isFile()) continue;
        syncTransaction();
        if (trancount_ > 0)
            throwItem(0, QStringLiteral("The default database cannot change while a transaction is open."));
        const OpenMode mode = mode_ == OpenMode::Create ? OpenMode::ReadWrite : mode_;
        close();
        openFile(candidate, mode);
        dataSource_ = candidate;
        catalog_ = name.trimmed();
        return;
    }
    throwItem(native::NoSuchDatabase,
              QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name));
}

ResultSet SqliteBackend::openSchema(int schema, const QVector<Variant>& restrictions) {
    requireOpen();
    drainOpenResults();
    if (schema != adSchemaTables && schema != adSchemaColumns) {
        ErrorItem e;
        e.Number = err::AdoNotSupported;
        e.Description = standardDescription(err::AdoNotSupported);
        e.Source = QStringLiteral("ADODB.Connection");
        throw ProviderError({e});
    }
    auto restriction = [&](int i) {
        return i < restrictions.size() && !restrictions[i].isEmpty() && !restrictions[i].isNull()
                   ? restrictions[i].text().trimmed()
                   : QString();
    };
    const QString catalog = restriction(0), owner = restriction(1), table = restriction(2), fourth = restriction(3);
    ResultSet rs;
    rs.columns = SchemaColumns(schema);
    if (!matchesCatalog(catalog) || (!owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0))
        return rs;

    struct Object {
        QString name, type;
    };
    QVector<Object> objects;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') "
                           "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name",
                           -1, &stmt, nullptr) != SQLITE_OK)
        failLast(QStringLiteral("SELECT"));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = columnText(stmt, 0);
        if (!table.isEmpty() && name.compare(table, Qt::CaseInsensitive) != 0) continue;
        objects.push_back({name, columnText(stmt, 1) == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE")});
    }
    sqlite3_finalize(stmt);

    for (const Object& o : objects) {
        if (schema == adSchemaTables) {
            if (!fourth.isEmpty() && fourth.compare(o.type, Qt::CaseInsensitive) != 0) continue;
            rs.rows.push_back({Variant(catalog_), Variant(QStringLiteral("dbo")), Variant(o.name), Variant(o.type)});
            continue;
        }
        const QByteArray info = (QStringLiteral("PRAGMA table_info(") + quoted(o.name) + QLatin1Char(')')).toUtf8();
        if (sqlite3_prepare_v2(db_, info.constData(), -1, &stmt, nullptr) != SQLITE_OK) failLast(QStringLiteral("SELECT"));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString column = columnText(stmt, 1);
            if (!fourth.isEmpty() && column.compare(fourth, Qt::CaseInsensitive) != 0) continue;
            const TypeInfo type = mapDeclared(columnText(stmt, 2));
            const bool textual = type.category == Category::Text || type.category == Category::FixedText;
            rs.rows.push_back({Variant(catalog_), Variant(QStringLiteral("dbo")), Variant(o.name), Variant(column),
                               Variant(sqlite3_column_int(stmt, 0) + 1), Variant(type.ado),
                               textual ? Variant(static_cast<long long>(type.size)) : Variant::null(),
                               Variant(sqlite3_column_int(stmt, 3) == 0)});
        }
        sqlite3_finalize(stmt);
    }
    return rs;
}

}  // namespace plat
