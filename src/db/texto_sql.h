#pragma once
// Small text helpers shared by the database layer's files. Every search and
// replacement of the layer ignores letter case.

#include "platform/ado/variant.h"

#include <QString>
#include <QStringView>
#include <cmath>

namespace db::texto {

inline bool Contiene(const QString& text, const QString& what) {
    return text.contains(what, Qt::CaseInsensitive);
}

inline bool Igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every occurrence of `what` replaced, found regardless of letter case.
inline QString Reemplaza(QString text, const QString& what, const QString& with) {
    return text.replace(what, with, Qt::CaseInsensitive);
}

// Removes the "@Admin_" table-name placeholder.
inline QString QuitaAdmin(const QString& text) {
    return Reemplaza(text, QStringLiteral("@Admin_"), QString());
}

// A value placed between apostrophes: its apostrophes doubled.
inline QString Comillas(const QString& value) {
    QString s = value;
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}

// The text without the blanks (spaces only) at its ends.
inline QStringView RecortaBlancos(QStringView v) {
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && v[b] == u' ') ++b;
    while (e > b && v[e - 1] == u' ') --e;
    return v.mid(b, e - b);
}

// An ADO type code held in a variant; -1 when it holds none (Empty, Null, a
// text that is not a number, or a number that is no whole code: 8.5 is not
// the text type 8, it compares equal to no code).
inline int CodigoTipo(const plat::Variant& tipo) {
    if (tipo.isEmpty() || tipo.isNull()) return -1;
    if (tipo.type() == plat::Variant::Type::Text && !plat::IsNumeric(tipo.text())) return -1;
    try {
        const double d = tipo.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9) return -1;
        return static_cast<int>(d);
    } catch (...) {
        return -1;
    }
}

}  // namespace db::texto
