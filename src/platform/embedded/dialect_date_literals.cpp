// Access #date# literals turned into the text date columns keep.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QDateTime>
#include <QRegularExpression>

namespace plat::sqlserver::dialect {

// #dd/mm/yyyy [hh:mm[:ss]]# in the day-month-year order the system writes
// dates in; "yyyy-mm-dd" is read as such.
void rewriteDateLiterals(QVector<Token>& toks) {
    static const QRegularExpression dmy(
        QStringLiteral(R"re(^#\s*(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*#$)re"));
    static const QRegularExpression ymd(
        QStringLiteral(R"re(^#\s*(\d{4})[/\-.](\d{1,2})[/\-.](\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*#$)re"));
    for (Token& t : toks) {
        if (t.kind != Token::DateLiteral) continue;
        int d = 0, m = 0, y = 0;
        QRegularExpressionMatch mt = ymd.match(t.text);
        if (mt.hasMatch()) {
            y = mt.captured(1).toInt(), m = mt.captured(2).toInt(), d = mt.captured(3).toInt();
        } else {
            mt = dmy.match(t.text);
            if (!mt.hasMatch()) continue;
            d = mt.captured(1).toInt(), m = mt.captured(2).toInt(), y = mt.captured(3).toInt();
            if (mt.captured(3).size() == 2) y += y < 50 ? 2000 : 1900;
        }
        const QDate date(y, m, d);
        const QTime time(mt.captured(4).toInt(), mt.captured(5).toInt(), mt.captured(6).toInt());
        if (!date.isValid() || !time.isValid()) continue;
        t.kind = Token::String;
        t.text = quoteLiteral(QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

}  // namespace plat::sqlserver::dialect
