// The "+" operator by the operands' types.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"
#include "platform/embedded/dialect_operands.h"

namespace plat::sqlserver::dialect {

// ---- the "+" operator
//
// SQLite's "+" always adds numbers, turning texts into numbers ('a' + 'b' is
// 0). On the server the operands' types decide: texts concatenate, a text
// with a number is converted. Each binary "+" of a statement becomes a call
// sqlsrv_add(left, right) that decides on the values' types when it runs;
// its operands are found by the operators' precedence ("*", "/", "%" bind
// tighter, "+" and "-" group from the left, comparisons, AND, OR, commas,
// keywords and parentheses end an operand).

void rewritePlus(QVector<Token>& toks) {
    bool any = false;
    for (const Token& t : toks) any = any || t.isPunct('+');
    if (!any) return;
    for (int i = 0; i < toks.size(); ++i) {
        if (!toks[i].isPunct('+')) continue;
        const int before = previousSignificant(toks, i - 1);
        if (before < 0 || !endsOperand(toks, before)) continue;  // a sign
        const int from = leftOperandStart(toks, i);
        const int to = rightOperandEnd(toks, i);
        if (from < 0 || to < 0) continue;
        QVector<Token> with;
        with.reserve(to - from + 5);
        with << make(Token::Word, QStringLiteral("sqlsrv_add")) << make(Token::Punct, QStringLiteral("("));
        with += toks.mid(from, i - from);
        with << make(Token::Punct, QStringLiteral(","));
        with += toks.mid(i + 1, to - i);
        with << make(Token::Punct, QStringLiteral(")"));
        replaceRange(toks, from, to, with);
        i = from;  // the call is an operand of any "+" that follows
    }
}

}  // namespace plat::sqlserver::dialect
