#pragma once
// Text placed between apostrophes in a statement.

#include <QString>

namespace global {

// The value with every apostrophe doubled, ready to stand between apostrophes.
inline QString Comillas(const QString& valor) {
    QString r = valor;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}

}  // namespace global
