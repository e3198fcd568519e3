// Money and decimal columns turned into text with the server's decimals.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"
#include "platform/embedded/dialect_operands.h"
#include "platform/embedded/dialect_scope.h"

namespace plat::sqlserver::dialect {

// A money or decimal column turned into text shows the server's decimals
// (900 is '900.00'): as the operand of LIKE and as the value of a CONVERT
// or CAST to a text type.
void fixDecimals(QVector<Token>& toks, Scope& scope) {
    auto wrap = [&](int from, int to) {
        const Operand o = operandOf(toks, from, to, scope);
        if (!o.column || o.type.scale < 0) return false;
        replaceRange(toks, from, to,
                     call("sqlsrv_fixed", toks.mid(from, to - from + 1),
                          {make(Token::Number, QString::number(o.type.scale))}));
        return true;
    };
    for (int i = 0; i < toks.size(); ++i) {
        if (toks[i].is("LIKE")) {
            int end = previousSignificant(toks, i - 1);
            if (end >= 0 && toks[end].is("NOT")) end = previousSignificant(toks, end - 1);
            if (end < 0 || !endsOperand(toks, end)) continue;
            const int from = leftOperandStart(toks, end + 1);
            if (from >= 0 && wrap(from, end)) i = from + 1;
        } else if (toks[i].is("sqlsrv_convert") || toks[i].is("sqlsrv_try_convert")) {
            const int open = nextSignificant(toks, i + 1);
            const int type = open >= 0 ? nextSignificant(toks, open + 1) : -1;
            const int comma = type >= 0 ? nextSignificant(toks, type + 1) : -1;
            if (comma < 0 || toks[type].kind != Token::String || !toks[comma].isPunct(',') ||
                ColumnTypeOf(literalText(toks[type])).kind != ColumnType::Text)
                continue;
            const int to = rightOperandEnd(toks, comma, true);
            const int after = to >= 0 ? nextSignificant(toks, to + 1) : -1;
            if (after >= 0 && (toks[after].isPunct(',') || toks[after].isPunct(')')))
                wrap(nextSignificant(toks, comma + 1), to);
        }
    }
}

}  // namespace plat::sqlserver::dialect
