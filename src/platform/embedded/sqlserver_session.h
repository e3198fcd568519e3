#pragma once
// What a connection of the embedded database knows about its login's
// settings, read by the SQL Server functions while they run: the login,
// the order of day, month and year in numeric date texts (SET DATEFORMAT),
// the first day of the week (SET DATEFIRST) and the language of the names
// of months and weekdays.

#include <QByteArray>
#include <QString>

namespace plat::sqlserver {

// Order of the numbers in a date text such as '01/02/03'.
enum class DateOrder { DMY, MDY, YMD, YDM, MYD, DYM };

// "dmy", "MDY", ... (any letter case); false for anything else.
bool ParseDateOrder(const QString& text, DateOrder& out);

struct Session {
    QByteArray login;                   // SUSER_SNAME()
    DateOrder dateOrder = DateOrder::DMY;
    int dateFirst = 1;                  // 1 Monday ... 7 Sunday
    bool english = false;               // month and weekday names of DATENAME: us_english, else Spanish

    // The language's defaults for a date order: day first as in Spanish
    // (weeks start on Monday), month first as in us_english (on Sunday).
    void useLanguageOf(DateOrder order) {
        dateOrder = order;
        english = order == DateOrder::MDY;
        dateFirst = english ? 7 : 1;
    }
};

}  // namespace plat::sqlserver
