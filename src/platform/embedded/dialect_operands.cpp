// Where the operands of a binary operator begin and end.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QSet>

namespace plat::sqlserver::dialect {

const QSet<QString>& operandStopWords() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),    QStringLiteral("WHERE"),  QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),     QStringLiteral("ON"),     QStringLiteral("AS"),
        QStringLiteral("SET"),    QStringLiteral("THEN"),    QStringLiteral("WHEN"),   QStringLiteral("ELSE"),
        QStringLiteral("CASE"),   QStringLiteral("END"),     QStringLiteral("IN"),     QStringLiteral("IS"),
        QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"), QStringLiteral("BY"),     QStringLiteral("ORDER"),
        QStringLiteral("GROUP"),  QStringLiteral("HAVING"),  QStringLiteral("VALUES"), QStringLiteral("INTO"),
        QStringLiteral("UNION"),  QStringLiteral("ALL"),     QStringLiteral("DISTINCT"), QStringLiteral("TOP"),
        QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"),  QStringLiteral("ESCAPE"), QStringLiteral("JOIN"),
        QStringLiteral("INNER"),  QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),  QStringLiteral("OUTER"),
        QStringLiteral("CROSS"),  QStringLiteral("FULL"),    QStringLiteral("EXISTS"), QStringLiteral("COLLATE"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),    QStringLiteral("UPDATE"), QStringLiteral("INSERT"),
        QStringLiteral("DELETE"), QStringLiteral("WITH"),    QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("GLOB"),   QStringLiteral("REGEXP"),  QStringLiteral("MATCH"),  QStringLiteral("ISNULL"),
        QStringLiteral("NOTNULL"), QStringLiteral("DEFAULT"), QStringLiteral("CREATE"), QStringLiteral("VIEW"),
        QStringLiteral("TABLE"),  QStringLiteral("PERCENT"), QStringLiteral("OVER"),   QStringLiteral("RETURNING")};
    return words;
}

bool isStopWord(const QVector<Token>& toks, int i) {
    if (toks[i].kind != Token::Word) return false;
    const QString w = toks[i].text.toUpper();
    if (!operandStopWords().contains(w)) return false;
    // LEFT( and RIGHT( are functions
    if (w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) {
        const int n = nextSignificant(toks, i + 1);
        return !(n >= 0 && toks[n].isPunct('('));
    }
    return true;
}

// A token an operand can end with.
bool endsOperand(const QVector<Token>& toks, int i) {
    const Token& t = toks[i];
    switch (t.kind) {
    case Token::Number:
    case Token::String:
    case Token::QuotedName:
    case Token::DateLiteral: return true;
    case Token::Word: return t.is("END") || !isStopWord(toks, i);
    case Token::Punct: return t.isPunct(')') || t.isPunct('?');
    default: return false;
    }
}

bool isSign(const Token& t) { return t.isPunct('-') || t.isPunct('+') || t.isPunct('~'); }

// Operators that bind at least as tightly as "+" on its left.
bool joinsLeft(const Token& t) {
    return t.isPunct('*') || t.isPunct('/') || t.isPunct('%') || t.isPunct('.') || t.isPunct('-') ||
           t.isPunct('+') || (t.kind == Token::Punct && t.text == QLatin1String("||"));
}

// Operators that bind more tightly than "+" on its right.
bool joinsRight(const Token& t) {
    return t.isPunct('*') || t.isPunct('/') || t.isPunct('%') || t.isPunct('.') ||
           (t.kind == Token::Punct && t.text == QLatin1String("||"));
}

int matchingParenBack(const QVector<Token>& toks, int close) {
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (toks[i].isPunct(')')) ++depth;
        else if (toks[i].isPunct('(') && --depth == 0) return i;
    }
    return -1;
}

int matchingCase(const QVector<Token>& toks, int at, int step) {
    int depth = 0;
    for (int i = at; i >= 0 && i < toks.size(); i += step) {
        if (toks[i].is("CASE")) depth += step;
        else if (toks[i].is("END")) depth -= step;
        if (depth == 0) return i;
    }
    return -1;
}

// First token of the operand that ends just before `plus`; -1 when none.
int leftOperandStart(const QVector<Token>& toks, int plus) {
    int start = -1;
    int i = previousSignificant(toks, plus - 1);
    for (;;) {
        // a primary
        if (i < 0 || !endsOperand(toks, i)) return start;
        if (toks[i].isPunct(')')) {
            i = matchingParenBack(toks, i);
            if (i < 0) return -1;
            const int f = previousSignificant(toks, i - 1);
            if (f >= 0 && toks[f].kind == Token::Word && !isStopWord(toks, f)) i = f;
        } else if (toks[i].is("END")) {
            i = matchingCase(toks, i, -1);
            if (i < 0) return -1;
        }
        start = i;
        // prefix signs of the primary
        int p = previousSignificant(toks, i - 1);
        while (p >= 0 && isSign(toks[p])) {
            const int before = previousSignificant(toks, p - 1);
            if (before >= 0 && endsOperand(toks, before)) break;  // binary
            start = p;
            p = before;
        }
        // an operator that joins what stands before it
        if (p < 0 || !joinsLeft(toks[p])) return start;
        const int before = previousSignificant(toks, p - 1);
        if (before < 0 || !endsOperand(toks, before)) return start;
        i = before;
    }
}

// Last token of the operand that starts just after `plus`; -1 when none.
// `additive`: the operand of a comparison, which takes in "+" and "-" too.
int rightOperandEnd(const QVector<Token>& toks, int plus, bool additive) {
    int end = -1;
    int i = nextSignificant(toks, plus + 1);
    for (;;) {
        while (i >= 0 && isSign(toks[i])) i = nextSignificant(toks, i + 1);
        if (i < 0) return -1;
        const Token& t = toks[i];
        if (t.isPunct('(')) {
            i = matchingParen(toks, i);
        } else if (t.is("CASE")) {
            i = matchingCase(toks, i, 1);
        } else if (t.kind == Token::Word && !isStopWord(toks, i)) {
            const int n = nextSignificant(toks, i + 1);
            if (n >= 0 && toks[n].isPunct('(')) i = matchingParen(toks, n);
        } else if (t.kind != Token::Number && t.kind != Token::String && t.kind != Token::QuotedName &&
                   t.kind != Token::DateLiteral && !t.isPunct('?')) {
            return end;
        }
        if (i < 0) return -1;
        end = i;
        const int n = nextSignificant(toks, i + 1);
        if (n < 0 || !(joinsRight(toks[n]) || (additive && (toks[n].isPunct('+') || toks[n].isPunct('-'))))) return end;
        i = nextSignificant(toks, n + 1);
    }
}

}  // namespace plat::sqlserver::dialect
