// Comparisons between a text and a number, as the server makes them.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"
#include "platform/embedded/dialect_operands.h"
#include "platform/embedded/dialect_scope.h"

namespace plat::sqlserver::dialect {

// ---- comparisons
//
// SQLite compares a text column with a number as texts ('   1' = 1 is
// false); the server converts the text to a number, and fails when it is
// none. A comparison whose operands may be of different kinds becomes
// sqlsrv_cmp(left, right) <op> 0, decided on the values' types when it
// runs. Operands of one kind (two text columns, a number column with a
// number, a text column with a text) stay as they are, so the engine
// still uses the tables' keys; the statement's tables tell the columns'
// kinds (DialectContext::columns).

bool isComparison(const Token& t) {
    if (t.kind != Token::Punct) return false;
    const QString& x = t.text;
    return x == QLatin1String("=") || x == QLatin1String("<>") || x == QLatin1String("!=") || x == QLatin1String("<") ||
           x == QLatin1String(">") || x == QLatin1String("<=") || x == QLatin1String(">=");
}

bool decidedWhenRun(const Operand& a, const Operand& b) {
    if (a.null || b.null) return false;  // unknown whatever the other is
    if (a.type.kind == ColumnType::Date || b.type.kind == ColumnType::Date) return false;
    if (a.type.kind == ColumnType::Unknown || b.type.kind == ColumnType::Unknown) return true;
    return a.type.kind != b.type.kind;
}

void rewriteComparisons(QVector<Token>& toks, Scope& scope) {
    for (int i = 0; i < toks.size(); ++i) {
        if (!isComparison(toks[i])) continue;
        const int before = previousSignificant(toks, i - 1);
        if (before < 0 || !endsOperand(toks, before)) continue;
        const int from = leftOperandStart(toks, i);
        int to = rightOperandEnd(toks, i, true);
        if (from < 0 || to < 0) continue;
        // the collation given to a text literal goes with it
        while (to + 1 < toks.size() && toks[to + 1].kind == Token::Space &&
               toks[to + 1].text.startsWith(QLatin1String(" COLLATE ")))
            ++to;
        if (!decidedWhenRun(operandOf(toks, from, i - 1, scope), operandOf(toks, i + 1, to, scope))) continue;
        const QString op = toks[i].text == QLatin1String("!=") ? QStringLiteral("<>") : toks[i].text;
        QVector<Token> with = call("sqlsrv_cmp", toks.mid(from, i - from), toks.mid(i + 1, to - i));
        // The operator and the 0 are out of sight of the passes that follow.
        with << make(Token::Space, QLatin1Char(' ') + op + QStringLiteral(" 0 "));
        replaceRange(toks, from, to, with);
        i = from + 1;  // comparisons inside the operands come next
    }
}

}  // namespace plat::sqlserver::dialect
