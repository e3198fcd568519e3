// CREATE TABLE and ALTER TABLE ... ADD: the columns' types, collation,
// length checks and IDENTITY; storage clauses dropped.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver::dialect {

void removeStorageClauses(QVector<Token>& toks) {
    for (int i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.is("CLUSTERED") || t.is("NONCLUSTERED") || t.is("ROWGUIDCOL")) {
            toks[i] = kBlank;
        } else if (t.is("ON") || t.is("TEXTIMAGE_ON")) {
            const int n = nextSignificant(toks, i + 1);
            if (n >= 0 && isName(toks[n]) && bareName(toks[n]).compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0 &&
                (toks[n].kind == Token::QuotedName || t.is("TEXTIMAGE_ON") || nextSignificant(toks, n + 1) < 0 ||
                 toks[nextSignificant(toks, n + 1)].isPunct(';')))
                replaceRange(toks, i, n, {kBlank});
        } else if (t.is("WITH")) {
            // index options: WITH (PAD_INDEX = OFF, ...)
            const int open = nextSignificant(toks, i + 1);
            if (open < 0 || !toks[open].isPunct('(')) continue;
            const int close = matchingParen(toks, open);
            bool hasAssignment = false;
            for (int k = open; k < close; ++k) hasAssignment = hasAssignment || toks[k].isPunct('=');
            if (close > 0 && hasAssignment) replaceRange(toks, i, close, {kBlank});
        }
    }
}

struct ColumnRewrite {
    QVector<Token> tokens;
    bool isDate = false;
};

// One column definition of CREATE TABLE / ALTER TABLE ADD: text columns get
// the collation and, when sized, a CHECK on the length (trailing blanks do
// not count, as the server cuts them silently); IDENTITY becomes SQLite's
// INTEGER PRIMARY KEY AUTOINCREMENT.
ColumnRewrite rewriteColumn(const QVector<Token>& def) {
    ColumnRewrite r;
    const int nameAt = nextSignificant(def, 0);
    if (nameAt < 0) return r;
    const int typeAt = nextSignificant(def, nameAt + 1);
    if (typeAt < 0 || def[typeAt].kind != Token::Word || def[typeAt].is("AS")) {
        r.tokens = def;
        return r;
    }
    int typeEnd = typeAt;
    const int open = nextSignificant(def, typeAt + 1);
    if (open >= 0 && def[open].isPunct('(')) {
        const int close = matchingParen(def, open);
        if (close > 0) typeEnd = close;
    }
    const QString typeText = Join(def.mid(typeAt, typeEnd - typeAt + 1)).simplified();
    const DeclaredType type = ParseDeclaredType(typeText);
    const QString columnName = def[nameAt].text;

    QVector<Token> rest;
    bool identity = false;
    for (int i = typeEnd + 1; i < def.size(); ++i) {
        const Token& t = def[i];
        if (t.is("IDENTITY")) {
            identity = true;
            const int o = nextSignificant(def, i + 1);
            if (o >= 0 && def[o].isPunct('(')) i = matchingParen(def, o);
            continue;
        }
        if (t.is("COLLATE")) {
            const int nm = nextSignificant(def, i + 1);
            if (nm >= 0) i = nm;
            continue;
        }
        if (t.is("CLUSTERED") || t.is("NONCLUSTERED") || t.is("ROWGUIDCOL")) continue;
        rest << t;
        if (t.is("KEY") && identity) {
            const int dir = nextSignificant(def, i + 1);
            if (dir >= 0 && (def[dir].is("ASC") || def[dir].is("DESC"))) {
                for (int k = i + 1; k <= dir; ++k) rest << def[k];
                i = dir;
            }
            rest << make(Token::Space, QStringLiteral(" AUTOINCREMENT"));
        }
    }
    r.tokens = def.mid(0, typeAt);
    if (identity) {
        r.tokens << make(Token::Word, QStringLiteral("INTEGER"));
    } else {
        r.tokens << make(Token::Word, typeText);
    }
    if (IsTextType(type.name)) {
        r.tokens << make(Token::Space, QStringLiteral(" COLLATE ") + QLatin1String(kCollation));
        if (type.size > 0)
            r.tokens << make(Token::Space, QStringLiteral(" CONSTRAINT %1 CHECK (length(rtrim(%2,' ')) <= %3)")
                                               .arg(QLatin1String(kLengthCheckName), columnName)
                                               .arg(type.size));
    }
    if (type.name == QLatin1String("money") || type.name == QLatin1String("smallmoney")) {
        // a number beyond the type's range is the server's arithmetic overflow
        const bool small = type.name == QLatin1String("smallmoney");
        r.tokens << make(Token::Space, QStringLiteral(" CONSTRAINT %1 CHECK (typeof(%2) NOT IN ('integer', 'real') OR %2 "
                                                      "BETWEEN %3 AND %4)")
                                           .arg(QLatin1String(small ? kSmallMoneyCheckName : kMoneyCheckName), columnName,
                                                QLatin1String(small ? "-214748.3648" : "-922337203685477.5808"),
                                                QLatin1String(small ? "214748.3647" : "922337203685477.5807")));
    }
    r.isDate = IsDateType(type.name);
    r.tokens += rest;
    return r;
}

bool isTableConstraint(const QVector<Token>& def) {
    const int first = nextSignificant(def, 0);
    if (first < 0) return true;
    const Token& t = def[first];
    return t.is("CONSTRAINT") || t.is("PRIMARY") || t.is("UNIQUE") || t.is("FOREIGN") || t.is("CHECK") ||
           t.is("INDEX");
}

// CREATE TABLE name ( col, col, constraint ) with each column rewritten.
void rewriteCreateTable(QVector<Token>& toks, QString& table) {
    const int kw = nextSignificant(toks, nextSignificant(toks, 0) + 1);  // TABLE
    int nameAt = nextSignificant(toks, kw + 1);
    // IF NOT EXISTS
    while (nameAt >= 0 && (toks[nameAt].is("IF") || toks[nameAt].is("NOT") || toks[nameAt].is("EXISTS")))
        nameAt = nextSignificant(toks, nameAt + 1);
    int open = nameAt;
    while (open >= 0 && open < toks.size() && !toks[open].isPunct('(')) {
        if (isName(toks[open])) table = bareName(toks[open]);
        ++open;
    }
    if (open < 0 || open >= toks.size()) return;
    const int close = matchingParen(toks, open);
    if (close < 0) return;
    QVector<Token> body;
    QVector<Token> item;
    int depth = 0;
    auto put = [&] {
        if (isTableConstraint(item)) body += item;
        else body += rewriteColumn(item).tokens;
        item.clear();
    };
    for (int i = open + 1; i < close; ++i) {
        const Token& t = toks[i];
        if (t.isPunct('(')) ++depth;
        if (t.isPunct(')')) --depth;
        if (depth == 0 && t.isPunct(',')) {
            put();
            body << t;
            continue;
        }
        item << t;
    }
    put();
    replaceRange(toks, open + 1, close - 1, body);
}

// ALTER TABLE name ADD [COLUMN] col type ... -> ALTER TABLE name ADD COLUMN col ...
void rewriteAlterTable(QVector<Token>& toks, QString& table) {
    const int kw = nextSignificant(toks, nextSignificant(toks, 0) + 1);  // TABLE
    const int nameAt = nextSignificant(toks, kw + 1);
    if (nameAt < 0) return;
    table = bareName(toks[nameAt]);
    const int add = nextSignificant(toks, nameAt + 1);
    if (add < 0 || !toks[add].is("ADD")) return;
    int col = nextSignificant(toks, add + 1);
    if (col < 0 || toks[col].is("CONSTRAINT") || toks[col].is("PRIMARY") || toks[col].is("FOREIGN") ||
        toks[col].is("UNIQUE") || toks[col].is("CHECK"))
        return;
    if (toks[col].is("COLUMN")) col = nextSignificant(toks, col + 1);
    if (col < 0) return;
    QVector<Token> out = toks.mid(0, add + 1);
    out << make(Token::Space, QStringLiteral(" COLUMN "));
    out += rewriteColumn(toks.mid(col)).tokens;
    toks = out;
}

}  // namespace plat::sqlserver::dialect
