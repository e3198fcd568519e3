// The names of a query's result columns as the statement writes them.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"
#include "platform/embedded/dialect_operands.h"

#include <QSet>

namespace plat::sqlserver::dialect {

// Result columns named as the statement writes them: SQLite names a
// column reference after the table's declared name (DESCRIPCION for
// "Descripcion") and an expression after its text. For each item of the
// query's select list: a column without an alias its name as written, an
// expression without an alias the empty name (as on the server), an item
// with an alias a null text (the engine's name is the alias). The list
// stops at a "*", whose columns are not counted here.
QStringList resultColumnNames(const QVector<Token>& toks) {
    QStringList names;
    int select = -1, depth = 0;
    for (int i = 0; i < toks.size() && select < 0; ++i) {
        if (toks[i].unclosed) return names;
        if (toks[i].isPunct('(')) ++depth;
        else if (toks[i].isPunct(')')) --depth;
        else if (depth == 0 && toks[i].is("SELECT")) select = i;
    }
    if (select < 0) return names;
    static const QSet<QString> ends = {QStringLiteral("FROM"),   QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                                       QStringLiteral("ORDER"),  QStringLiteral("HAVING"), QStringLiteral("UNION"),
                                       QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("INTO"),
                                       QStringLiteral("LIMIT")};
    QVector<int> item;  // significant tokens of the item
    bool stop = false;
    auto finishItem = [&] {
        const int n = item.size();
        if (n == 0 || stop) return;
        const Token& last = toks[item.back()];
        if (last.isPunct('*')) {
            stop = true;
            return;
        }
        const bool plainColumn = (n == 1 && isIdentifier(last)) ||
                                 (n == 3 && isIdentifier(toks[item[0]]) && toks[item[1]].isPunct('.') && isIdentifier(last));
        const bool aliased =
            (n >= 2 && toks[item[1]].isPunct('=')) ||  // alias = expression
            (n >= 2 && toks[item[n - 2]].is("AS")) ||
            // an alias without AS: a name after an operand
            (n >= 2 && (isName(last) || last.kind == Token::String) && !isStopWord(toks, item.back()) &&
             !toks[item[n - 2]].isPunct('.') && endsOperand(toks, item[n - 2]));
        if (plainColumn) names << bareName(last);
        else if (aliased) names << QString();
        else names << QStringLiteral("");
    };
    int i = nextSignificant(toks, select + 1);
    if (i >= 0 && (toks[i].is("DISTINCT") || toks[i].is("ALL"))) i = nextSignificant(toks, i + 1);
    if (i >= 0 && toks[i].is("TOP")) return names;  // left as written: the engine refuses it
    depth = 0;
    for (; i >= 0 && i < toks.size() && !stop; ++i) {
        const Token& t = toks[i];
        if (!t.significant()) continue;
        if (depth == 0 && (t.isPunct(';') || t.isPunct(')') || (t.kind == Token::Word && ends.contains(t.text.toUpper()))))
            break;
        if (t.isPunct('(')) ++depth;
        else if (t.isPunct(')')) --depth;
        if (depth == 0 && t.isPunct(',')) {
            finishItem();
            item.clear();
            continue;
        }
        item << i;
    }
    finishItem();
    return names;
}

}  // namespace plat::sqlserver::dialect
