/*
 * Gives the system's fixed date and time patterns and formats a date with them. Letters are read
 * in runs, and only the runs listed below become date or time fields.
 */
#include "global/formatos_fecha.h"

namespace global {

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }
QString FormatoFechaSQL() { return QStringLiteral("yyyymmdd hh:mm:ss"); }

QString FormateaFecha(const QDateTime& momento, const QString& patron) {
    const QDate fecha = momento.date();
    const QTime hora = momento.time();
    auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString salida;
    bool trasHora = false;  // "mm" right after "hh" means minutes
    qsizetype i = 0;
    while (i < patron.size()) {
        // Letters are compared lower-cased, and the whole run of one letter is measured, so "MM"
        // is the month while "mmm" (n = 3) is copied unchanged.
        const QChar c = patron.at(i).toLower();
        qsizetype n = 1;
        while (i + n < patron.size() && patron.at(i + n).toLower() == c) ++n;
        if (c == u'd' && n == 2) {
            salida += dos(fecha.day());
            trasHora = false;
        } else if (c == u'm' && n == 2) {
            // For "dd/mm/yy hh:mm" at 14:05 on 3 March 2024, the first "mm" gives "03" and the one
            // after "hh:" gives "05".
            salida += trasHora ? dos(hora.minute()) : dos(fecha.month());
            trasHora = false;
        } else if (c == u'y' && n == 4) {
            salida += QStringLiteral("%1").arg(fecha.year(), 4, 10, QLatin1Char('0'));
            trasHora = false;
        } else if (c == u'y' && n == 2) {
            // For example, 2024 gives "24".
            salida += dos(fecha.year() % 100);
            trasHora = false;
        } else if (c == u'h' && n == 2) {
            salida += dos(hora.hour());
            trasHora = true;
        } else if (c == u'n' && n == 2) {
            salida += dos(hora.minute());
            trasHora = false;
        } else if (c == u's' && n == 2) {
            salida += dos(hora.second());
            trasHora = false;
        } else {
            // Separators leave trasHora unchanged, which is why the "mm" in "hh:mm" still reads as
            // minutes.
            salida += patron.mid(i, n);  // separators and anything else as written
        }
        i += n;
    }
    return salida;
}

}  // namespace global
