#include "platform/connection_backend.h"
#include "platform/connection_string.h"
#include "platform/runtime_error.h"

namespace plat {

ProviderError::ProviderError(QVector<ErrorItem> items)
    : std::runtime_error(items.isEmpty() ? std::string("provider error") : items.front().Description.toStdString()),
      items_(std::move(items)) {}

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
