#include "platform/ado/read_cache.h"

#include <QStringView>

namespace plat {

std::atomic<int> ReadCache::depth_{0};
std::atomic<unsigned> ReadCache::generation_{0};

ReadCache::ReadCache() {
    if (depth_.fetch_add(1) == 0) invalidate();
}

ReadCache::~ReadCache() {
    if (depth_.fetch_sub(1) == 1) invalidate();
}

namespace {

bool WordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// Words that make a SELECT something else than a plain read, or a read
// whose answer changes by itself.
bool Excluded(QStringView word) {
    static const char* const kWords[] = {
        "INTO",   "INSERT",  "UPDATE",   "DELETE",    "MERGE",      "EXEC",         "EXECUTE",     "CREATE",
        "DROP",   "ALTER",   "TRUNCATE", "GRANT",     "REVOKE",     "SET",          "USE",         "BEGIN",
        "COMMIT", "ROLLBACK", "SAVE",    "DECLARE",   "GETDATE",    "GETUTCDATE",   "SYSDATETIME", "NEWID",
        "RAND",   "SYSDATE", "CURRENT_TIMESTAMP", "NEXTVAL", "SEQUENCE", "FOR",       "WAITFOR",
    };
    for (const char* w : kWords)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

bool ReadCache::cacheable(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    bool first = true;
    QChar quote;
    while (i < n) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[') {
            quote = c == u'[' ? QChar(u']') : c;
            ++i;
            continue;
        }
        // One statement only.
        if (c == u';') return false;
        if (!WordChar(c)) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && WordChar(sql[j])) ++j;
        const QStringView word = QStringView(sql).mid(i, j - i);
        // Further SELECTs (subqueries, or reads batched together) are reads too.
        if (first) {
            if (word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0) return false;
            first = false;
        } else if (Excluded(word)) {
            return false;
        }
        i = j;
    }
    return !first && quote.isNull();
}

}  // namespace plat
