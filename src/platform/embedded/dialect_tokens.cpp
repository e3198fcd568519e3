// The statement text as tokens: words, quoted names, texts, numbers,
// punctuation and Access #date# literals, with the blanks between them
// kept so that joining the tokens gives the text back.
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver {

using namespace dialect;

bool Token::is(const char* word) const {
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QVector<Token> Tokenize(const QString& s) {
    QVector<Token> out;
    const int n = s.size();
    out.reserve(n / 3 + 1);
    int i = 0;
    auto at = [&](int k) { return k < n ? s[k] : QChar(); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace()) ++j;
            out << make(Token::Space, j - i == 1 ? oneCharacter(c) : s.mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            int j = i;
            while (j < n && s[j] != QLatin1Char('\n')) ++j;
            out << kBlank;
            i = j;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            out << kBlank;
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') ||
                   ((c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\'') &&
                    (out.isEmpty() || out.back().kind != Token::Word))) {
            // N'...' is a Unicode literal on the server; every text is Unicode here.
            const int start = c == QLatin1Char('\'') ? i : i + 1;
            int j = start + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (at(j + 1) == QLatin1Char('\'')) { j += 2; continue; }
                    ++j;
                    closed = true;
                    break;
                }
                ++j;
            }
            Token literal = make(Token::String, s.mid(start, j - start));
            literal.unclosed = !closed;
            literal.national = start != i;
            out << literal;
            i = j;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == close) {
                    if (at(j + 1) == close) { j += 2; continue; }
                    ++j;
                    closed = true;
                    break;
                }
                ++j;
            }
            Token name = make(Token::QuotedName, s.mid(i, j - i));
            name.unclosed = !closed;
            out << name;
            i = j;
        } else if (c == QLatin1Char('#') && at(i + 1).isDigit()) {
            // Access date literal #dd/mm/yyyy [hh:mm[:ss]]#
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('/') || s[j] == QLatin1Char('-') ||
                             s[j] == QLatin1Char(':') || s[j] == QLatin1Char(' ') || s[j] == QLatin1Char('.')))
                ++j;
            if (j < n && s[j] == QLatin1Char('#')) {
                out << make(Token::DateLiteral, s.mid(i, j + 1 - i));
                i = j + 1;
            } else {
                int k = i + 1;
                while (k < n && isWordChar(s[k])) ++k;
                out << make(Token::Word, s.mid(i, k - i));
                i = k;
            }
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit()) ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit()) ++k;
                    j = k;
                }
            }
            out << make(Token::Number, s.mid(i, j - i));
            i = j;
        } else if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j])) ++j;
            out << make(Token::Word, s.mid(i, j - i));
            i = j;
        } else {
            static const QStringList pairs = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                              QStringLiteral("!="), QStringLiteral("||"), QStringLiteral("==")};
            const QString two = s.mid(i, 2);
            if (pairs.contains(two)) {
                out << make(Token::Punct, two);
                i += 2;
            } else {
                out << make(Token::Punct, oneCharacter(c));
                ++i;
            }
        }
    }
    return out;
}

QString Join(const QVector<Token>& tokens) {
    QString out;
    for (const Token& t : tokens) out += t.text;
    return out;
}

}  // namespace plat::sqlserver
