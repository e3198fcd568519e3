// IN (list) and BETWEEN of a text with numbers, as the server compares.
#include "platform/embedded/dialect_operands.h"
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_scope.h"
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver::dialect {

// SQLite's IN and BETWEEN compare a text with a number as texts; the
// server converts the text, as in a comparison (dialect_comparisons.cpp).
// Where the value and the list's items or bounds may be of different
// kinds, the test is written out in comparisons decided when they run:
//   x IN (a, b)          (sqlsrv_cmp(x, a) = 0 OR sqlsrv_cmp(x, b) = 0)
//   x BETWEEN a AND b    (sqlsrv_cmp(x, a) >= 0 AND sqlsrv_cmp(x, b) <= 0)
// NOT before IN or BETWEEN negates the whole; NULL gives unknown as in the
// original. IN (SELECT ...) and lists of one kind stay as written. The
// statements are rare: each is rewritten in place, from the last one.

namespace {

bool mixed(const Operand& a, const Operand& b) {
    if (a.null || b.null) return false;
    if (a.type.kind == ColumnType::Date || b.type.kind == ColumnType::Date) return false;
    if (a.type.kind == ColumnType::Unknown || b.type.kind == ColumnType::Unknown) return true;
    return a.type.kind != b.type.kind;
}

// sqlsrv_cmp(value, item) <op> 0; the operator out of sight of the
// comparisons' pass.
QVector<Token> compared(const QVector<Token>& value, const QVector<Token>& item, const char* op) {
    QVector<Token> out = call("sqlsrv_cmp", value, item);
    out << make(Token::Space, QStringLiteral(" %1 0").arg(QLatin1String(op)));
    return out;
}

}  // namespace

bool isRangeWord(const Token& t) {
    if (t.kind != Token::Word) return false;
    const auto size = t.text.size();
    return (size == 2 && t.is("IN")) || (size == 7 && t.is("BETWEEN"));
}

void rewriteRanges(QVector<Token>& toks, Scope& scope) {
    for (int i = static_cast<int>(toks.size()) - 1; i >= 0; --i) {
        if (!isRangeWord(toks[i])) continue;
        const bool in = toks[i].is("IN");
        int valueEnd = previousSignificant(toks, i - 1);
        const bool negated = valueEnd >= 0 && toks[valueEnd].is("NOT");
        const int keyword = negated ? valueEnd : i;
        if (negated) valueEnd = previousSignificant(toks, valueEnd - 1);
        if (valueEnd < 0 || !endsOperand(toks, valueEnd)) continue;
        const int from = leftOperandStart(toks, keyword);
        if (from < 0) continue;
        const QVector<Token> value = toks.mid(from, valueEnd - from + 1);
        const Operand valueKind = operandOf(toks, from, valueEnd, scope);
        QVector<Token> with{make(Token::Punct, QStringLiteral("("))};
        if (negated) with = {make(Token::Word, QStringLiteral("NOT")), kBlank, make(Token::Punct, QStringLiteral("("))};
        bool anyMixed = false;
        int end = -1;
        if (in) {
            const int open = nextSignificant(toks, i + 1);
            if (open < 0 || !toks[open].isPunct('(')) continue;
            const int close = matchingParen(toks, open);
            const int first = nextSignificant(toks, open + 1);
            if (close < 0 || first < 0 || first == close || toks[first].is("SELECT") || toks[first].is("WITH")) continue;
            int itemFrom = open + 1, depth = 0, items = 0;
            for (int k = open + 1; k <= close; ++k) {
                if (toks[k].isPunct('(')) ++depth;
                else if (toks[k].isPunct(')') && k < close) --depth;
                if (depth != 0 || !(k == close || toks[k].isPunct(','))) continue;
                anyMixed = anyMixed || mixed(valueKind, operandOf(toks, itemFrom, k - 1, scope));
                if (items++ > 0) with << kBlank << make(Token::Word, QStringLiteral("OR")) << kBlank;
                with += compared(value, toks.mid(itemFrom, k - itemFrom), "=");
                itemFrom = k + 1;
            }
            end = close;
        } else {
            const int lowEnd = rightOperandEnd(toks, i, true);
            const int andAt = lowEnd >= 0 ? nextSignificant(toks, lowEnd + 1) : -1;
            if (andAt < 0 || !toks[andAt].is("AND")) continue;
            const int highEnd = rightOperandEnd(toks, andAt, true);
            if (highEnd < 0) continue;
            end = highEnd;  // the collation given to a text literal goes with it
            while (end + 1 < toks.size() && toks[end + 1].kind == Token::Space &&
                   toks[end + 1].text.startsWith(QLatin1String(" COLLATE ")))
                ++end;
            anyMixed = mixed(valueKind, operandOf(toks, i + 1, lowEnd, scope)) ||
                       mixed(valueKind, operandOf(toks, andAt + 1, highEnd, scope));
            with += compared(value, toks.mid(i + 1, lowEnd - i), ">=");
            with << kBlank << make(Token::Word, QStringLiteral("AND")) << kBlank;
            with += compared(value, toks.mid(andAt + 1, highEnd - andAt), "<=");
        }
        if (!anyMixed) continue;
        with << make(Token::Punct, QStringLiteral(")"));
        replaceRange(toks, from, end, with);
        i = from;
    }
}

}  // namespace plat::sqlserver::dialect
