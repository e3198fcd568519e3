// "SELECT name = expression": the server's other way of naming a result
// column, written the way SQLite reads it ("expression AS name").
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QHash>
#include <QSet>

#include <cstddef>
#include <vector>

namespace plat::sqlserver::dialect {

namespace {

// A keyword, compared only when the word has its length.
template <std::size_t N>
bool keyword(const Token& t, const char (&word)[N]) {
    return t.kind == Token::Word && t.text.size() == static_cast<qsizetype>(N - 1) && t.is(word);
}

bool endsSelectList(const Token& t) {
    static const QSet<QString> ends = {QStringLiteral("FROM"),   QStringLiteral("WHERE"),     QStringLiteral("GROUP"),
                                       QStringLiteral("ORDER"),  QStringLiteral("HAVING"),    QStringLiteral("UNION"),
                                       QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("INTO"),
                                       QStringLiteral("OPTION")};
    return t.kind == Token::Word && ends.contains(t.text.toUpper());
}

}  // namespace

// In each select list (the query's and its subqueries'), an item whose
// first token is a name (or a 'text') followed by "=" is an alias:
// "name = expression" becomes "expression AS name".
void rewriteEqualsAliases(QVector<Token>& toks) {
    // Only a statement with "SELECT name =" or ", name =" (or after
    // DISTINCT, or TOP's count) may hold such an alias: most have none, and
    // are left without a further look.
    bool candidate = false;
    for (int i = 0; i < toks.size() && !candidate; ++i) {
        if (!toks[i].isPunct('=')) continue;
        const int name = previousSignificant(toks, i - 1);
        if (name < 0 || !((isName(toks[name]) && !toks[name].text.startsWith(QLatin1Char('@'))) ||
                          toks[name].kind == Token::String))
            continue;
        const int before = previousSignificant(toks, name - 1);
        const Token& b = before >= 0 ? toks[before] : toks[name];
        candidate = before >= 0 && (b.isPunct(',') || b.isPunct(')') || b.kind == Token::Number || keyword(b, "SELECT") ||
                                    keyword(b, "DISTINCT") || keyword(b, "ALL") || keyword(b, "PERCENT") ||
                                    keyword(b, "TIES"));
    }
    if (!candidate) return;

    struct Level {
        bool inList = false;      // inside a select list at this depth
        bool expectItem = false;  // the next significant token starts an item
        int skipTop = 0;          // TOP's count still to pass over
        int open = -1;            // index in `found` of the item being read, or -1
    };
    struct Alias {
        int name, equals, end;  // end: one past the item's last token
    };
    std::vector<Level> levels(1);
    std::vector<Alias> found;
    auto closeItem = [&](Level& level, int end) {
        if (level.open >= 0) found[static_cast<std::size_t>(level.open)].end = end;
        level.open = -1;
    };
    const int n = static_cast<int>(toks.size());
    for (int i = 0; i < n; ++i) {
        const Token& t = toks[i];
        if (!t.significant()) continue;
        if (t.unclosed) return;  // left as written: the engine refuses it
        Level& level = levels.back();
        if (t.isPunct('(')) {
            if (level.skipTop > 0) level.skipTop = 0;  // TOP (n): the item comes after it
            else level.expectItem = false;
            levels.emplace_back();
            continue;
        }
        if (t.isPunct(')')) {
            if (levels.size() > 1) {
                closeItem(levels.back(), i);
                levels.pop_back();
            }
            continue;
        }
        if (t.isPunct(';')) {
            closeItem(level, i);
            level = Level();
            continue;
        }
        if (keyword(t, "SELECT")) {
            closeItem(level, i);
            level.inList = true;
            level.expectItem = true;
            continue;
        }
        if (!level.inList) continue;
        if (endsSelectList(t)) {
            closeItem(level, i);
            level.inList = false;
            continue;
        }
        if (t.isPunct(',')) {
            closeItem(level, i);
            level.expectItem = true;
            continue;
        }
        if (!level.expectItem) continue;
        if (level.skipTop > 0) {
            --level.skipTop;
            if (keyword(t, "PERCENT") || keyword(t, "WITH")) level.skipTop = 0;
            continue;
        }
        if (keyword(t, "DISTINCT") || keyword(t, "ALL") || keyword(t, "PERCENT") || keyword(t, "TIES") ||
            (keyword(t, "WITH") && nextSignificant(toks, i + 1) >= 0 && keyword(toks[nextSignificant(toks, i + 1)], "TIES")))
            continue;
        if (keyword(t, "TOP")) {
            level.skipTop = 1;
            continue;
        }
        level.expectItem = false;
        const bool aliasToken = (isName(t) && !t.text.startsWith(QLatin1Char('@'))) || t.kind == Token::String;
        const int equals = aliasToken ? nextSignificant(toks, i + 1) : -1;
        if (equals >= 0 && toks[equals].isPunct('=')) {
            level.open = static_cast<int>(found.size());
            found.push_back({i, equals, n});
            i = equals;
        }
    }
    if (found.empty()) return;
    // One copy: each alias's "name =" dropped, " AS name" after its expression.
    std::vector<char> dropped(static_cast<std::size_t>(n), 0);
    QHash<int, QVector<Token>> after;
    for (const Alias& a : found) {
        const int from = nextSignificant(toks, a.equals + 1);
        if (from < 0 || from >= a.end) continue;  // no expression: left for the engine to refuse
        int to = a.end - 1;
        while (to > from && !toks[to].significant()) --to;
        for (int k = a.name; k < from; ++k) dropped[static_cast<std::size_t>(k)] = 1;
        after[to] << kBlank << make(Token::Word, QStringLiteral("AS")) << kBlank << toks[a.name];
    }
    QVector<Token> out;
    out.reserve(n + 4 * static_cast<int>(found.size()));
    for (int i = 0; i < n; ++i) {
        if (!dropped[static_cast<std::size_t>(i)]) out << toks[i];
        if (const auto e = after.constFind(i); e != after.constEnd()) out += *e;
    }
    toks = std::move(out);
}

}  // namespace plat::sqlserver::dialect
