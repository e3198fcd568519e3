#include "presets/lista_problemas.h"

namespace presets {

ListaProblemas& ListaProblemas::operator<<(const QString& problema) {
    if (guardados_.size() < kGuardados) guardados_ << problema;
    ++total_;
    return *this;
}

ListaProblemas& ListaProblemas::operator<<(const QStringList& problemas) {
    for (const QString& p : problemas) *this << p;
    return *this;
}

QStringList ListaProblemas::Lineas() const {
    QStringList lineas = guardados_;
    const qsizetype resto = total_ - guardados_.size();
    if (resto > 0)
        lineas << QStringLiteral("\u2026 and %1 more %2").arg(resto).arg(resto == 1 ? QStringLiteral("problem")
                                                                                   : QStringLiteral("problems"));
    return lineas;
}

}  // namespace presets
