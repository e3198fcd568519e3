#include "platform/ado/connection_backend.h"

#include "platform/ado/ado_enums.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"

namespace plat {

ProviderError::ProviderError(QVector<ErrorItem> items)
    : std::runtime_error(items.isEmpty() ? std::string("provider error") : items.front().Description.toStdString()),
      items_(std::move(items)) {}

namespace {

ColumnInfo schemaColumn(const char* name, int type, long size) {
    ColumnInfo c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.definedSize = size;
    return c;
}

}  // namespace

QVector<ColumnInfo> SchemaColumns(int schema) {
    QVector<ColumnInfo> columns = {schemaColumn("TABLE_CATALOG", adVarWChar, 128),
                                   schemaColumn("TABLE_SCHEMA", adVarWChar, 128),
                                   schemaColumn("TABLE_NAME", adVarWChar, 128)};
    if (schema == adSchemaTables) {
        columns << schemaColumn("TABLE_TYPE", adVarWChar, 32);
    } else if (schema == adSchemaColumns) {
        columns << schemaColumn("COLUMN_NAME", adVarWChar, 128) << schemaColumn("ORDINAL_POSITION", adUnsignedInt, 4)
                << schemaColumn("DATA_TYPE", adUnsignedSmallInt, 2)
                << schemaColumn("CHARACTER_MAXIMUM_LENGTH", adUnsignedInt, 4)
                << schemaColumn("IS_NULLABLE", adBoolean, 2);
    } else {
        columns.clear();
    }
    return columns;
}

std::unique_ptr<ConnectionBackend> CreateBackend(const QString& connectionString) {
    const ConnectionString cs = ConnectionString::parse(connectionString);
    const QString provider = cs.value(QStringLiteral("Provider")).trimmed();
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) return MakeSqliteBackend();
    if (provider.isEmpty() || provider.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) ||
        provider.startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive) ||
        provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive) ||
        provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive))
        return MakeOdbcBackend();
    ErrorItem item;
    item.Number = 3706;
    item.Description = QStringLiteral("Provider cannot be found. It may not be properly installed.");
    item.Source = QStringLiteral("ADODB.Connection");
    throw ProviderError({item});
}

}  // namespace plat
