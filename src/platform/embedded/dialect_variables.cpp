// The statements that give a batch's variables their values: DECLARE,
// SET @v = value and SELECT @v = value, ... [FROM ...]. Each becomes a
// SELECT of the values; the backend runs it and keeps the values, bound by
// name wherever a later statement of the batch writes @v.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QSet>

#include <cstddef>

namespace plat::sqlserver::dialect {

namespace {

// A keyword, compared only when the word has its length.
template <std::size_t N>
bool keyword(const Token& t, const char (&word)[N]) {
    return t.kind == Token::Word && t.text.size() == static_cast<qsizetype>(N - 1) && t.is(word);
}

bool refuse(Rewritten& r, long nativeError, const QString& text) {
    r.kind = StatementKind::Other;
    r.refusedNative = nativeError;
    r.refused = text;
    return true;
}

bool syntaxNear(Rewritten& r, const QVector<Token>& toks, int at, const char* detail) {
    const QString near = at >= 0 && at < toks.size() ? toks[at].text : QString();
    return refuse(r, 102, QStringLiteral("Incorrect syntax near '%1'. %2").arg(near, QLatin1String(detail)));
}

// The type a variable holds: a text type written without a length holds
// one character, as the server declares it.
QString variableType(const QString& written) {
    const DeclaredType type = ParseDeclaredType(written);
    if (type.name == QLatin1String("sysname")) return QStringLiteral("nvarchar(128)");
    static const QSet<QString> sized = {QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("nchar"),
                                        QStringLiteral("nvarchar")};
    if (type.size == 0 && sized.contains(type.name)) return type.name + QStringLiteral("(1)");
    return written;
}

// The end (exclusive) of an expression that starts at `from`: the next
// comma at its depth, or the end of the statement.
int expressionEnd(const QVector<Token>& toks, int from) {
    int depth = 0;
    for (int i = from; i < toks.size(); ++i) {
        if (toks[i].isPunct('(')) ++depth;
        else if (toks[i].isPunct(')')) --depth;
        else if (depth == 0 && toks[i].isPunct(',')) return i;
    }
    return static_cast<int>(toks.size());
}

const Token kSelect = make(Token::Word, QStringLiteral("SELECT"));

// DECLARE @a type [= value], @b type [= value], ...
bool declare(const QVector<Token>& toks, int declareAt, const DialectContext& context, Rewritten& r) {
    QVector<Token> select{kSelect, kBlank};
    int columns = 0;
    int i = nextSignificant(toks, declareAt + 1);
    for (;;) {
        if (i < 0 || !isVariable(toks[i]))
            return syntaxNear(r, toks, i, "The embedded database declares scalar variables only (DECLARE @name type).");
        Rewritten::Variable variable;
        variable.name = toks[i].text;
        int typeAt = nextSignificant(toks, i + 1);
        if (typeAt >= 0 && toks[typeAt].is("AS")) typeAt = nextSignificant(toks, typeAt + 1);
        if (typeAt < 0 || toks[typeAt].kind != Token::Word)
            return syntaxNear(r, toks, typeAt, "A variable needs a type (DECLARE @name type).");
        if (toks[typeAt].is("TABLE") || toks[typeAt].is("CURSOR"))
            return syntaxNear(r, toks, typeAt, "The embedded database has no table variables or cursors.");
        int typeEnd = typeAt;
        const int open = nextSignificant(toks, typeAt + 1);
        if (open >= 0 && toks[open].isPunct('(')) {
            typeEnd = matchingParen(toks, open);
            if (typeEnd < 0) return syntaxNear(r, toks, open, "The type's parenthesis is not closed.");
        }
        variable.type = variableType(Join(toks.mid(typeAt, typeEnd - typeAt + 1)).simplified());
        int at = nextSignificant(toks, typeEnd + 1);
        if (at >= 0 && toks[at].isPunct('=')) {
            const int end = expressionEnd(toks, at + 1);
            if (nextSignificant(toks, at + 1) < 0 || nextSignificant(toks, at + 1) >= end)
                return syntaxNear(r, toks, at, "A value is missing after '='.");
            if (columns > 0) select << make(Token::Punct, QStringLiteral(","));
            select += toks.mid(at + 1, end - at - 1);
            variable.column = columns++;
            at = end < toks.size() ? end : -1;
        } else if (at >= 0 && !toks[at].isPunct(',')) {
            return syntaxNear(r, toks, at, "");
        }
        r.variables << variable;
        if (at < 0) break;
        i = nextSignificant(toks, at + 1);
    }
    r.kind = StatementKind::Declare;
    if (columns > 0) {
        const Rewritten values = Rewrite(select, context);
        if (values.refusedNative != 0) return refuse(r, values.refusedNative, values.refused);
        r.sql = values.sql;
    }
    return true;
}

// SET @v = value, and SET @v += value (also -=, *=, /=, %=).
bool assign(const QVector<Token>& toks, int variableAt, const DialectContext& context, Rewritten& r) {
    const int op = nextSignificant(toks, variableAt + 1);
    if (op < 0 || toks[op].kind != Token::Punct) return syntaxNear(r, toks, op, "");
    int valueFrom = -1;
    QVector<Token> select{kSelect, kBlank};
    if (toks[op].isPunct('=')) {
        valueFrom = op + 1;
    } else if (toks[op].text.size() == 1 && QStringLiteral("+-*/%").contains(toks[op].text) && op + 1 < toks.size() &&
               toks[op + 1].isPunct('=')) {
        valueFrom = op + 2;
        select << toks[variableAt] << kBlank << toks[op] << kBlank << make(Token::Punct, QStringLiteral("("));
    } else {
        return syntaxNear(r, toks, op, "");
    }
    if (nextSignificant(toks, valueFrom) < 0) return syntaxNear(r, toks, op, "A value is missing after '='.");
    const bool compound = select.size() > 2;
    select += toks.mid(valueFrom);
    if (compound) select << make(Token::Punct, QStringLiteral(")"));
    const Rewritten value = Rewrite(select, context);
    if (value.refusedNative != 0) return refuse(r, value.refusedNative, value.refused);
    r.kind = StatementKind::Assign;
    r.sql = value.sql;
    r.variables << Rewritten::Variable{toks[variableAt].text, QString(), 0};
    return true;
}

// SELECT [DISTINCT] [TOP n] @a = value, @b = value [FROM ...]: every item
// of the list assigns, none returns rows.
bool selectAssign(const QVector<Token>& toks, int selectAt, const DialectContext& context, Rewritten& r) {
    int i = nextSignificant(toks, selectAt + 1);
    if (i >= 0 && (keyword(toks[i], "DISTINCT") || keyword(toks[i], "ALL"))) i = nextSignificant(toks, i + 1);
    if (i >= 0 && keyword(toks[i], "TOP")) {
        i = nextSignificant(toks, i + 1);
        if (i >= 0 && toks[i].isPunct('(')) i = matchingParen(toks, i);
        i = i >= 0 ? nextSignificant(toks, i + 1) : -1;
    }
    if (i < 0 || !isVariable(toks[i])) return false;
    const int eq = nextSignificant(toks, i + 1);
    if (eq < 0 || !toks[eq].isPunct('=')) return false;

    static const QSet<QString> ends = {QStringLiteral("FROM"),   QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                                       QStringLiteral("ORDER"),  QStringLiteral("HAVING"), QStringLiteral("UNION"),
                                       QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("OPTION")};
    QVector<Token> out = toks.mid(0, i);
    QSet<QString> assigned;
    QVector<QPair<int, int>> values;  // each value's tokens [from, to)
    int at = i;
    int end = static_cast<int>(toks.size());
    for (;;) {
        const int name = nextSignificant(toks, at);
        const int equals = name >= 0 ? nextSignificant(toks, name + 1) : -1;
        if (name < 0 || !isVariable(toks[name]) || equals < 0 || !toks[equals].isPunct('='))
            return refuse(r, 141,
                          QStringLiteral("A SELECT statement that assigns a value to a variable must not be combined "
                                         "with data-retrieval operations."));
        r.variables << Rewritten::Variable{toks[name].text, QString(), static_cast<int>(values.size())};
        assigned << toks[name].text.toUpper();
        // the value runs to the next comma or to the end of the list
        int depth = 0, k = equals + 1;
        for (; k < toks.size(); ++k) {
            const Token& t = toks[k];
            if (t.isPunct('(')) ++depth;
            else if (t.isPunct(')')) --depth;
            else if (depth == 0 && (t.isPunct(',') || (t.kind == Token::Word && ends.contains(t.text.toUpper())))) break;
        }
        if (nextSignificant(toks, equals + 1) < 0 || nextSignificant(toks, equals + 1) >= k)
            return syntaxNear(r, toks, equals, "A value is missing after '='.");
        values << qMakePair(equals + 1, k);
        if (k < toks.size() && toks[k].isPunct(',')) {
            at = k + 1;
            continue;
        }
        end = k;
        break;
    }
    // Row by row the server gives each value the variable's value of the
    // row before (SELECT @s = @s + name FROM ...): not carried here.
    if (end < toks.size() && toks[end].is("FROM")) {
        for (const auto& [from, to] : values)
            for (int k = from; k < to; ++k)
                if (toks[k].kind == Token::Word && assigned.contains(toks[k].text.toUpper()))
                    return syntaxNear(r, toks, k,
                                      "The embedded database does not assign a variable from its own value row "
                                      "by row (SELECT @v = @v + ... FROM ...).");
    }
    for (int v = 0; v < values.size(); ++v) {
        if (v > 0) out << make(Token::Punct, QStringLiteral(","));
        out += toks.mid(values[v].first, values[v].second - values[v].first);
    }
    if (end < toks.size()) out << kBlank;
    out += toks.mid(end);
    const Rewritten query = Rewrite(out, context);
    if (query.refusedNative != 0) return refuse(r, query.refusedNative, query.refused);
    r.kind = StatementKind::Assign;
    r.sql = query.sql;
    return true;
}

}  // namespace

bool isVariable(const Token& t) {
    return t.kind == Token::Word && t.text.size() > 1 && t.text[0] == QLatin1Char('@') && t.text[1] != QLatin1Char('@');
}

bool rewriteVariableStatement(const QVector<Token>& toks, const QString& first, const DialectContext& context,
                              Rewritten& r) {
    const int firstAt = nextSignificant(toks, 0);
    if (firstAt < 0) return false;
    if (first == QLatin1String("DECLARE")) return declare(toks, firstAt, context, r);
    if (first == QLatin1String("SET")) {
        const int variable = nextSignificant(toks, firstAt + 1);
        return variable >= 0 && isVariable(toks[variable]) && assign(toks, variable, context, r);
    }
    if (first == QLatin1String("SELECT")) return selectAssign(toks, firstAt, context, r);
    return false;
}

}  // namespace plat::sqlserver::dialect
