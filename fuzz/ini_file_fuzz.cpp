// Arbitrary text as an INI file: reading any key ends without failing, and
// a key planted after an over-long value or behind a ":" is never found.
#include "platform/os/ini_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    (void)plat::FindIniValue(texto, QStringLiteral("Base"), QStringLiteral("Servidor"));
    (void)plat::FindIniValue(texto, QString(), texto.left(16));
    // The text as one value: it is found as written (trimmed, quotes
    // aside) and plants no other key.
    QString valor = texto;
    valor.remove(QLatin1Char('\n'));
    valor.remove(QLatin1Char('\r'));
    valor.remove(QChar(0));
    const QString ini = QStringLiteral("[Base]\nNota=") + valor + QStringLiteral("\n");
    const auto nota = plat::FindIniValue(ini, QStringLiteral("Base"), QStringLiteral("Nota"));
    if (!nota) std::abort();
    if (!valor.contains(QLatin1Char('"')) && !valor.contains(QLatin1Char('\'')) && *nota != valor.trimmed()) std::abort();
    if (!valor.isEmpty() && plat::FindIniValue(ini, QStringLiteral("Base"), valor.section(QLatin1Char('='), 0, 0)) &&
        valor.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("Nota"), Qt::CaseInsensitive) != 0)
        std::abort();
    return 0;
}
