// Table hints dropped: locking is the engine's business here.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QSet>

#include <utility>

namespace plat::sqlserver::dialect {

namespace {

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

}  // namespace

// "WITH (NOLOCK)", "with(nolock)", "WITH (NOLOCK, READPAST)" and the old
// "(NOLOCK)" after a table name: locking is the engine's business here.
// One pass, in place: the tokens kept move to the front (the first `kept`),
// and a hint list found leaves a blank in place of itself and of the WITH
// before it.
void removeTableHints(QVector<Token>& toks) {
    bool any = false;
    for (const Token& t : std::as_const(toks)) any = any || t.isPunct('(');
    if (!any) return;
    const int n = static_cast<int>(toks.size());
    int kept = 0;
    auto keep = [&](int i) {
        if (kept != i) toks[kept] = toks[i];
        ++kept;
    };
    for (int i = 0; i < n; ++i) {
        if (!toks[i].isPunct('(')) {
            keep(i);
            continue;
        }
        int j = nextSignificant(toks, i + 1);
        bool hint = false, ok = true;
        while (j >= 0 && !toks[j].isPunct(')')) {
            if (toks[j].kind == Token::Word && tableHints().contains(toks[j].text.toUpper())) hint = true;
            else if (!toks[j].isPunct(',')) { ok = false; break; }
            j = nextSignificant(toks, j + 1);
        }
        int from = -1;
        if (ok && hint && j >= 0) {
            // what stands before the "(", as the tokens are now
            const int p = previousSignificant(toks, kept - 1);
            if (p >= 0 && toks[p].is("WITH")) from = p;
            else if (p >= 0 && isName(toks[p])) from = kept;
        }
        if (from < 0) {
            keep(i);
            continue;
        }
        kept = from;
        toks[kept++] = kBlank;
        i = j;
    }
    toks.resize(kept);
}

}  // namespace plat::sqlserver::dialect
