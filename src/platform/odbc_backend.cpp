// Placeholder until the ODBC backend lands: every open fails clearly.
#include "platform/connection_backend.h"

namespace plat {
std::unique_ptr<ConnectionBackend> MakeOdbcBackend() {
    ErrorItem item;
    item.Number = -2147467259;
    item.Description = QStringLiteral("The ODBC backend is not built yet.");
    item.Source = QStringLiteral("ODBC");
    throw ProviderError({item});
}
}  // namespace plat
