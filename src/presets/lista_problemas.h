#pragma once
// The problems a validation finds. The first ones are kept word for word and
// the rest only counted, so a file with millions of faults costs no more
// memory, and prints no more lines, than one with a hundred.

#include <QString>
#include <QStringList>

namespace presets {

class ListaProblemas {
public:
    // How many problems are kept and shown.
    static constexpr qsizetype kGuardados = 100;

    ListaProblemas& operator<<(const QString& problema);
    ListaProblemas& operator<<(const QStringList& problemas);

    // True once kGuardados problems are kept: a caller may then count a
    // problem without writing its text.
    bool Completa() const { return guardados_.size() >= kGuardados; }
    void CuentaOtro() { ++total_; }

    bool isEmpty() const { return total_ == 0; }
    // Every problem met, shown or not.
    qsizetype Total() const { return total_; }
    // The first problems, at most kGuardados.
    const QStringList& Guardados() const { return guardados_; }
    // The lines to show: the problems kept, then "… and N more" when some
    // were only counted.
    QStringList Lineas() const;

private:
    QStringList guardados_;
    qsizetype total_ = 0;
};

}  // namespace presets
