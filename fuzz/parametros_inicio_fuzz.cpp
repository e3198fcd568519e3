// Arbitrary text as the suite's start-up parameter string: every key reads
// without failing, a value never holds a ";", and a value written with the
// key reads back trimmed.
#include "global/parametros_inicio.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const global::ParametrosInicio p = global::LeeParametrosInicio(texto);
    for (const QString* v : {&p.parametroAdicional, &p.menu, &p.servidor, &p.dbName, &p.usuario, &p.password,
                             &p.usuarioLogeado, &p.caja})
        if (v->contains(QLatin1Char(';'))) std::abort();
    (void)global::NormalizaServidor(texto);
    (void)global::LeeParametro(texto, texto.left(8));

    // A value without ";" written after the key reads back trimmed.
    QString valor = texto;
    valor.remove(QLatin1Char(';'));
    const auto leido = global::LeeParametro(QStringLiteral("@Server=") + valor + QStringLiteral(";@Caja=2;"),
                                            QStringLiteral("@Server"));
    if (!leido || *leido != valor.trimmed()) std::abort();
    return 0;
}
