// The assignments of an UPDATE's SET list, kept apart from comparisons.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver::dialect {

// "col = value" of an UPDATE's SET list is an assignment: its "=" becomes
// a blank-kind token, so no pass reads it as an operator.
void markAssignments(QVector<Token>& toks) {
    const int first = nextSignificant(toks, 0);
    if (first < 0 || !toks[first].is("UPDATE")) return;
    int depth = 0;
    bool inSet = false;
    int itemStart = -1;  // the item's first significant token
    for (int i = first; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.isPunct('(')) ++depth;
        else if (t.isPunct(')')) --depth;
        if (depth != 0 || !t.significant()) continue;
        if (t.is("SET")) {
            inSet = true;
            itemStart = -1;
            continue;
        }
        if (!inSet) continue;
        if (t.is("WHERE") || t.is("FROM") || t.is("OUTPUT")) break;
        if (t.isPunct(',')) {
            itemStart = -1;
            continue;
        }
        if (itemStart < 0) {
            itemStart = i;
            int k = i;
            while (k + 2 < toks.size() && toks[k + 1].isPunct('.') && isName(toks[k + 2])) k += 2;
            const int eq = nextSignificant(toks, k + 1);
            if (isName(t) && eq >= 0 && toks[eq].isPunct('=')) {
                toks[eq].kind = Token::Space;
                i = eq;
            }
        }
    }
}

}  // namespace plat::sqlserver::dialect
