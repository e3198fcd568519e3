#pragma once
// The date and time formats of stored dates and times. They are patterns in
// the system's notation: dd day, mm month (minutes right after hh), yy/yyyy
// year, hh hours (24-hour), nn minutes, ss seconds.

#include <QDateTime>
#include <QString>

namespace global {

QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"
// The form of a date written into a statement as a text literal:
// "yyyymmdd hh:mm:ss", which every SQL Server login reads the same way
// whatever its language's date order (and the embedded database too).
QString FormatoFechaSQL();

// Formats a date and time with such a pattern.
QString FormateaFecha(const QDateTime& momento, const QString& patron);

}  // namespace global
