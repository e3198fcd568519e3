// Owner prefixes dropped from the names of tables and columns.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver::dialect {

// Owner prefixes: "dbo.T" and "[dbo].[T]" give T; "DB.dbo.T" gives T when
// DB is this database and "DB.T" (an attached database) otherwise.
void removeOwner(QVector<Token>& toks, const QString& database) {
    for (int i = 0; i + 2 < toks.size(); ++i) {
        const bool owner = isName(toks[i]) && bareName(toks[i]).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        const bool emptyOwner = toks[i].isPunct('.') && i > 0 && isName(toks[i - 1]);
        if (owner && toks[i + 1].isPunct('.') && isName(toks[i + 2])) {
            int from = i;
            if (i >= 2 && toks[i - 1].isPunct('.') && isName(toks[i - 2]) && !database.isEmpty() &&
                bareName(toks[i - 2]).compare(database, Qt::CaseInsensitive) == 0)
                from = i - 2;
            toks.remove(from, i + 2 - from);
            i = from;
        } else if (emptyOwner && toks[i + 1].isPunct('.') && isName(toks[i + 2])) {
            // DB..T
            if (!database.isEmpty() && bareName(toks[i - 1]).compare(database, Qt::CaseInsensitive) == 0) {
                toks.remove(i - 1, 3);
                i = std::max(0, i - 2);
            } else {
                toks.remove(i + 1);
            }
        }
    }
}

}  // namespace plat::sqlserver::dialect
