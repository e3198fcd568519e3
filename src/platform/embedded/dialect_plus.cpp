// The "+" operator by the operands' types.
#include "platform/embedded/dialect_operands.h"
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <utility>

namespace plat::sqlserver::dialect {

// SQLite's "+" always adds numbers, turning texts into numbers ('a' + 'b' is
// 0). On the server the operands' types decide: texts concatenate, a text
// with a number is converted. A chain of binary "+" (a + b + c ...) becomes
// one call sqlsrv_add(a, b, c, ...) that adds from left to right, deciding
// on the values' types at each step when it runs; its operands are found by
// the operators' precedence ("*", "/", "%" bind tighter, "+" and "-" group
// from the left, comparisons, AND, OR, commas, keywords and parentheses end
// an operand). A "-" ends a chain: what stands before it is the first
// operand of the chain that follows.
//
// One pass: each chain is found once, from its first "+", and marked on the
// tokens (calls opened before its first operand, its "+" made commas, the
// call closed after its last operand); the marks are applied as the tokens
// are copied. A call takes at most kAddArguments operands (the engine's
// limit on a function's arguments); a longer chain goes on in a call whose
// first operand is the call before.

namespace {

constexpr int kAddArguments = 127;

}  // namespace

void rewritePlus(QVector<Token>& toks) {
    bool any = false;
    for (const Token& t : std::as_const(toks)) any = any || t.isPunct('+');
    if (!any) return;
    const int n = static_cast<int>(toks.size());
    QVector<int> opens(n, 0), closes(n, 0);
    QVector<bool> comma(n, false);
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        if (!toks[i].isPunct('+') || comma[i]) continue;
        const int before = previousSignificant(toks, i - 1);
        if (before < 0 || !endsOperand(toks, before)) continue;  // a sign
        const int from = leftOperandStart(toks, i);
        int to = rightOperandEnd(toks, i);
        if (from < 0 || to < 0) continue;
        comma[i] = true;
        int calls = 1, arguments = 2;
        for (;;) {
            const int plus = nextSignificant(toks, to + 1);
            if (plus < 0 || !toks[plus].isPunct('+')) break;
            const int end = rightOperandEnd(toks, plus);
            if (end < 0) break;
            if (arguments == kAddArguments) {  // the call so far is the next call's first operand
                ++closes[to];
                ++calls;
                arguments = 1;
            }
            comma[plus] = true;
            ++arguments;
            to = end;
        }
        opens[from] += calls;
        ++closes[to];
        changed = true;
    }
    if (!changed) return;
    const Token name = make(Token::Word, QStringLiteral("sqlsrv_add"));
    const Token open = make(Token::Punct, QStringLiteral("("));
    const Token close = make(Token::Punct, QStringLiteral(")"));
    const Token separator = make(Token::Punct, QStringLiteral(","));
    QVector<Token> out;
    out.reserve(n + n / 2);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < opens[i]; ++k) out << name << open;
        out << (comma[i] ? separator : toks[i]);
        for (int k = 0; k < closes[i]; ++k) out << close;
    }
    toks = std::move(out);
}

}  // namespace plat::sqlserver::dialect
