// Owner prefixes dropped from the names of tables and columns.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <utility>

namespace plat::sqlserver::dialect {

// Owner prefixes: "dbo.T" and "[dbo].[T]" give T; "DB.dbo.T" gives T when
// DB is this database and "DB.T" (an attached database) otherwise. One
// pass, in place: the tokens kept move to the front (the first `kept`),
// and what a prefix drops is taken back from their end.
void removeOwner(QVector<Token>& toks, const QString& database) {
    auto thisDatabase = [&](const Token& t) {
        return !database.isEmpty() && bareName(t).compare(database, Qt::CaseInsensitive) == 0;
    };
    const int n = static_cast<int>(toks.size());
    int kept = 0;
    auto keep = [&](int i) {
        if (kept != i) toks[kept] = toks[i];
        ++kept;
    };
    for (int i = 0; i < n; ++i) {
        const bool named = i + 2 < n && toks[i + 1].isPunct('.') && isName(toks[i + 2]);
        if (named && isName(toks[i]) && bareName(toks[i]).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0) {
            // DB.dbo.T or dbo.T: T follows, as it stands
            if (kept >= 2 && toks[kept - 1].isPunct('.') && isName(toks[kept - 2]) && thisDatabase(toks[kept - 2])) kept -= 2;
            keep(i + 2);
            i += 2;
        } else if (named && toks[i].isPunct('.') && kept > 0 && isName(toks[kept - 1])) {
            // DB..T
            if (thisDatabase(toks[kept - 1])) {
                --kept;
                if (kept == 0) {  // T leads the statement: it is not read as a prefix
                    keep(i + 2);
                    i += 2;
                } else {
                    ++i;
                }
            } else {
                keep(i);
                ++i;
            }
        } else {
            keep(i);
        }
    }
    toks.resize(kept);
}

}  // namespace plat::sqlserver::dialect
