// Placeholder until the embedded backend lands: every open fails clearly.
#include "platform/connection_backend.h"

namespace plat {
std::unique_ptr<ConnectionBackend> MakeSqliteBackend() {
    ErrorItem item;
    item.Number = -2147467259;
    item.Description = QStringLiteral("The SQLite backend is not built yet.");
    item.Source = QStringLiteral("SQLite");
    throw ProviderError({item});
}
}  // namespace plat
