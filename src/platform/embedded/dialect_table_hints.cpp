// Table hints dropped: locking is the engine's business here.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QSet>

namespace plat::sqlserver::dialect {

const QSet<QString>& tableHints() {
    static const QSet<QString> hints = {
        QStringLiteral("NOLOCK"),      QStringLiteral("READUNCOMMITTED"), QStringLiteral("READCOMMITTED"),
        QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE"), QStringLiteral("HOLDLOCK"),
        QStringLiteral("UPDLOCK"),     QStringLiteral("XLOCK"),           QStringLiteral("ROWLOCK"),
        QStringLiteral("PAGLOCK"),     QStringLiteral("TABLOCK"),         QStringLiteral("TABLOCKX"),
        QStringLiteral("NOWAIT"),      QStringLiteral("READPAST"),        QStringLiteral("READCOMMITTEDLOCK"),
        QStringLiteral("NOEXPAND"),    QStringLiteral("FASTFIRSTROW")};
    return hints;
}

// "WITH (NOLOCK)", "with(nolock)", "WITH (NOLOCK, READPAST)" and the old
// "(NOLOCK)" after a table name: locking is the engine's business here.
void removeTableHints(QVector<Token>& toks) {
    for (int i = 0; i < toks.size(); ++i) {
        if (!toks[i].isPunct('(')) continue;
        int j = nextSignificant(toks, i + 1);
        bool any = false, ok = true;
        while (j >= 0 && !toks[j].isPunct(')')) {
            if (toks[j].kind == Token::Word && tableHints().contains(toks[j].text.toUpper())) any = true;
            else if (!toks[j].isPunct(',')) { ok = false; break; }
            j = nextSignificant(toks, j + 1);
        }
        if (!ok || !any || j < 0) continue;
        const int p = previousSignificant(toks, i - 1);
        int from = i;
        if (p >= 0 && toks[p].is("WITH")) from = p;
        else if (p < 0 || !isName(toks[p])) continue;
        replaceRange(toks, from, j, {kBlank});
        i = from;
    }
}

}  // namespace plat::sqlserver::dialect
