#pragma once
// Helpers that every rewrite of a statement's tokens uses: making tokens,
// moving over blanks, matching parentheses, names without their quotes.
// Internal to the embedded database's dialect.

#include "platform/embedded/sqlserver_dialect.h"

#include <QVector>

namespace plat::sqlserver::dialect {

inline bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

inline bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

inline Token make(Token::Kind kind, const QString& text) {
    Token t;
    t.kind = kind;
    t.text = text;
    return t;
}

inline const Token kBlank = make(Token::Space, QStringLiteral(" "));

// The text of a one-character token: shared for ASCII, so the most common
// tokens (a blank, a comma, a parenthesis) allocate nothing.
inline QString oneCharacter(QChar c) {
    static const QVector<QString> ascii = [] {
        QVector<QString> all;
        for (char16_t u = 0; u < 128; ++u) all << QString(QChar(u));
        return all;
    }();
    return c.unicode() < 128 ? ascii[c.unicode()] : QString(c);
}

inline QString upperWord(const Token& t) {
    return t.kind == Token::Word ? t.text.toUpper() : QString();
}

// Name of a Word or [quoted] / "quoted" name without its quotes.
inline QString bareName(const Token& t) {
    if (t.kind == Token::QuotedName && (t.text.size() >= 2 || t.unclosed)) {
        QString inner = t.unclosed ? t.text.mid(1) : t.text.mid(1, t.text.size() - 2);
        if (t.text.front() == QLatin1Char('[')) inner.replace(QLatin1String("]]"), QLatin1String("]"));
        else inner.replace(QString(2, t.text.front()), QString(t.text.front()));
        return inner;
    }
    return t.text;
}

inline bool isName(const Token& t) {
    return t.kind == Token::Word || t.kind == Token::QuotedName;
}

inline int nextSignificant(const QVector<Token>& toks, int from) {
    for (int i = from; i < toks.size(); ++i)
        if (toks[i].significant()) return i;
    return -1;
}

inline int previousSignificant(const QVector<Token>& toks, int from) {
    for (int i = from; i >= 0; --i)
        if (toks[i].significant()) return i;
    return -1;
}

// Index of the ")" that closes the "(" at `open`, or -1.
inline int matchingParen(const QVector<Token>& toks, int open) {
    int depth = 0;
    for (int i = open; i < toks.size(); ++i) {
        if (toks[i].isPunct('(')) ++depth;
        else if (toks[i].isPunct(')') && --depth == 0) return i;
    }
    return -1;
}

// Replaces toks[from..to] (inclusive) by `with`.
inline void replaceRange(QVector<Token>& toks, int from, int to, const QVector<Token>& with) {
    toks.remove(from, to - from + 1);
    for (int k = 0; k < with.size(); ++k) toks.insert(from + k, with[k]);
}

inline QString quoteLiteral(const QString& text) {
    QString body = text;
    body.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

// The text of a closed '...' literal without its quotes.
inline QString literalText(const Token& t) {
    QString inner = t.text.mid(1, t.text.size() - 2);
    return inner.replace(QLatin1String("''"), QLatin1String("'"));
}

inline bool isIdentifier(const Token& t) {
    if (t.kind == Token::QuotedName) return true;
    if (t.kind != Token::Word || t.text.isEmpty() || !isWordStart(t.text[0]) || t.text.startsWith(QLatin1Char('@')))
        return false;
    for (const QChar c : t.text)
        if (!isWordChar(c)) return false;
    return !t.is("NULL");
}

// name(a, b) as tokens.
inline QVector<Token> call(const char* name, const QVector<Token>& a, const QVector<Token>& b) {
    QVector<Token> with;
    with.reserve(a.size() + b.size() + 4);
    with << make(Token::Word, QLatin1String(name)) << make(Token::Punct, QStringLiteral("("));
    with += a;
    with << make(Token::Punct, QStringLiteral(","));
    with += b;
    with << make(Token::Punct, QStringLiteral(")"));
    return with;
}

}  // namespace plat::sqlserver::dialect
