// Owner prefixes dropped from the names of tables and columns.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <utility>

namespace plat::sqlserver::dialect {

// Owner prefixes: "dbo.T" and "[dbo].[T]" give T; "DB.dbo.T" gives T when
// DB is this database and "DB.T" (an attached database) otherwise. One
// pass: the tokens are copied, and what a prefix drops is taken back from
// the copy's end.
void removeOwner(QVector<Token>& toks, const QString& database) {
    auto thisDatabase = [&](const Token& t) {
        return !database.isEmpty() && bareName(t).compare(database, Qt::CaseInsensitive) == 0;
    };
    QVector<Token> out;
    out.reserve(toks.size());
    const int n = static_cast<int>(toks.size());
    for (int i = 0; i < n; ++i) {
        const Token& t = toks[i];
        const bool named = i + 2 < n && toks[i + 1].isPunct('.') && isName(toks[i + 2]);
        const int k = static_cast<int>(out.size());
        if (named && isName(t) && bareName(t).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0) {
            // DB.dbo.T or dbo.T: T follows, as it stands
            if (k >= 2 && out[k - 1].isPunct('.') && isName(out[k - 2]) && thisDatabase(out[k - 2])) out.resize(k - 2);
            out << toks[i + 2];
            i += 2;
        } else if (named && t.isPunct('.') && k > 0 && isName(out[k - 1])) {
            // DB..T
            if (thisDatabase(out[k - 1])) {
                out.resize(k - 1);
                if (out.isEmpty()) {  // T leads the statement: it is not read as a prefix
                    out << toks[i + 2];
                    i += 2;
                } else {
                    ++i;
                }
            } else {
                out << t;
                ++i;
            }
        } else {
            out << t;
        }
    }
    toks = std::move(out);
}

}  // namespace plat::sqlserver::dialect
