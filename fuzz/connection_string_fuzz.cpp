// Arbitrary text as an ADO connection string, read as the backends read it
// and turned into the ODBC string the driver manager receives: nothing
// fails, quoting a value and reading it back gives the value, and no value
// of the ADO string adds a key to the ODBC string.
#include "platform/ado/connection_string.h"
#include "platform/odbc/odbc_connection_string.h"
#include "platform/odbc/odbc_settings.h"

#include <cstdint>
#include <cstdlib>

using plat::ConnectionString;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const ConnectionString cs = ConnectionString::parse(texto);
    for (const auto& [clave, valor] : cs.entries()) (void)cs.value(clave);

    // A value quoted as ADO quotes it reads back as itself.
    const QString escrito = QStringLiteral("Provider=SQLOLEDB;Pwd=") + ConnectionString::quoteValue(texto) +
                            QStringLiteral(";Server=s");
    const ConnectionString leido = ConnectionString::parse(escrito);
    if (leido.value(QStringLiteral("Pwd")) != texto.trimmed() && leido.value(QStringLiteral("Pwd")) != texto) std::abort();
    if (leido.value(QStringLiteral("Server")) != QLatin1String("s")) std::abort();

    // Through the ODBC mapping, for both SQL Server drivers: the value stays
    // one PWD key (or the connection is refused for FreeTDS).
    plat::OdbcSettings freeTds;
    plat::OdbcSettings microsoft;
    microsoft.sqlServerDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    for (const plat::OdbcSettings& ajustes : {freeTds, microsoft}) {
        const plat::OdbcTarget t = plat::MapToOdbc(escrito, ajustes);
        if (!t.refusal.isEmpty()) {
            if (ajustes.sqlServerDriver != freeTds.sqlServerDriver || !texto.contains(QLatin1Char('}'))) std::abort();
            continue;
        }
        if (!t.connectionText.contains(QStringLiteral("PWD=") + plat::OdbcBraced(leido.value(QStringLiteral("Pwd")))))
            std::abort();
    }
    (void)plat::MapToOdbc(texto, freeTds);
    (void)plat::MapToOdbc(texto, microsoft);
    return 0;
}
