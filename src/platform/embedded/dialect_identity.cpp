// IDENTITY columns: the engine numbers a table's INTEGER PRIMARY KEY
// AUTOINCREMENT column from its last value on, by 1. IDENTITY(seed, 1) on
// the key column is carried (the seed through the engine's sequence);
// what it cannot number as the server does is refused.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver::dialect {

namespace {

constexpr long kMultipleIdentities = 2744;

QString refuse(Rewritten& r, long nativeError, const QString& text) {
    r.refusedNative = nativeError;
    r.refused = text;
    return {};
}

// The significant tokens of toks[from, to) that hold "PRIMARY KEY".
bool hasPrimaryKey(const QVector<Token>& toks, int from, int to) {
    for (int i = from; i < to; ++i)
        if (toks[i].is("PRIMARY")) return true;
    return false;
}

}  // namespace

QString rewriteIdentity(QVector<Token>& toks, Rewritten& r) {
    if (r.kind == StatementKind::AlterTable) {
        for (const Token& t : toks)
            if (t.is("IDENTITY"))
                return refuse(r, 102, QStringLiteral("Incorrect syntax near 'IDENTITY'. The embedded database does not add "
                                              "an IDENTITY column to an existing table."));
        return {};
    }
    // CREATE TABLE name ( items )
    int open = 0;
    QString table;
    for (; open < toks.size() && !toks[open].isPunct('('); ++open)
        if (isName(toks[open])) table = bareName(toks[open]);
    if (open >= toks.size()) return {};
    const int close = matchingParen(toks, open);
    if (close < 0) return {};
    struct Item {
        int from, to;  // tokens [from, to) without the comma
    };
    QVector<Item> items;
    int depth = 0, start = open + 1;
    for (int i = open + 1; i <= close; ++i) {
        if (i < close) {
            if (toks[i].isPunct('(')) ++depth;
            else if (toks[i].isPunct(')')) --depth;
            if (depth != 0 || !toks[i].isPunct(',')) continue;
        }
        items.push_back({start, i});
        start = i + 1;
    }
    int identityItem = -1, identityEnd = -1;
    qint64 seed = 1, step = 1;
    for (int k = 0; k < items.size(); ++k) {
        for (int i = items[k].from; i < items[k].to; ++i) {
            if (!toks[i].is("IDENTITY")) continue;
            if (identityItem >= 0)
                return refuse(r, kMultipleIdentities,
                              QStringLiteral("Multiple identity columns specified for table '%1'. Only one identity "
                                             "column per table is allowed.").arg(table));
            identityItem = k;
            identityEnd = i;
            const int args = nextSignificant(toks, i + 1);
            if (args >= 0 && args < items[k].to && toks[args].isPunct('(')) {
                identityEnd = matchingParen(toks, args);
                const QStringList numbers =
                    Join(toks.mid(args + 1, identityEnd - args - 1)).split(QLatin1Char(','), Qt::SkipEmptyParts);
                bool seedOk = false, stepOk = numbers.size() == 2;
                if (numbers.size() == 2) {
                    seed = numbers[0].trimmed().toLongLong(&seedOk);
                    step = numbers[1].trimmed().toLongLong(&stepOk);
                }
                if (!seedOk || !stepOk)
                    return refuse(r, 102, QStringLiteral("Incorrect syntax near 'IDENTITY'."));
            }
        }
    }
    if (identityItem < 0) return {};
    if (step != 1 || seed < 1)
        return refuse(r, 102, QStringLiteral("Incorrect syntax near 'IDENTITY'. The embedded database numbers an IDENTITY "
                                             "column from a seed of 1 or more by steps of 1; IDENTITY(%1, %2) is not "
                                             "supported.").arg(seed).arg(step));
    const Item column = items[identityItem];
    const int columnName = nextSignificant(toks, column.from);
    if (!hasPrimaryKey(toks, column.from, column.to)) {
        // the key declared among the table's constraints: PRIMARY KEY (column) alone moves to the column
        int constraint = -1;
        for (int k = 0; k < items.size() && constraint < 0; ++k) {
            int at = -1;
            for (int i = items[k].from; i < items[k].to && at < 0; ++i)
                if (toks[i].is("PRIMARY")) at = i;
            const int first = nextSignificant(toks, items[k].from);
            if (at < 0 || k == identityItem || !(toks[first].is("CONSTRAINT") || toks[first].is("PRIMARY"))) continue;
            int paren = at;
            while (paren < items[k].to && !toks[paren].isPunct('(')) ++paren;
            if (paren >= items[k].to) continue;
            const int name = nextSignificant(toks, paren + 1);
            int after = name >= 0 ? nextSignificant(toks, name + 1) : -1;
            if (after >= 0 && (toks[after].is("ASC") || toks[after].is("DESC"))) after = nextSignificant(toks, after + 1);
            if (name >= 0 && isName(toks[name]) && after >= 0 && toks[after].isPunct(')') &&
                bareName(toks[name]).compare(bareName(toks[columnName]), Qt::CaseInsensitive) == 0)
                constraint = k;
        }
        if (constraint < 0)
            return refuse(r, 102, QStringLiteral("Incorrect syntax near 'IDENTITY'. The embedded database carries an "
                                                 "IDENTITY column only as the table's primary key."));
        // the constraint and the comma before it go; the column says PRIMARY KEY
        const int dropFrom = items[constraint].from - 1;  // its comma
        replaceRange(toks, dropFrom, items[constraint].to - 1, {});
        if (constraint < identityItem) identityEnd -= items[constraint].to - dropFrom;
        const QVector<Token> key{kBlank, make(Token::Word, QStringLiteral("PRIMARY")), kBlank,
                                 make(Token::Word, QStringLiteral("KEY"))};
        for (int k = 0; k < key.size(); ++k) toks.insert(identityEnd + 1 + k, key[k]);
    }
    if (seed == 1) return {};
    const QString sequence = table.startsWith(QLatin1Char('#')) ? QStringLiteral("temp.sqlite_sequence")
                                                                : QStringLiteral("sqlite_sequence");
    return QStringLiteral("; INSERT INTO %1 (name, seq) VALUES (%2, %3)").arg(sequence, quoteLiteral(table)).arg(seed - 1);
}

QString insertTarget(const QVector<Token>& toks) {
    int at = nextSignificant(toks, nextSignificant(toks, 0) + 1);
    if (at >= 0 && toks[at].is("INTO")) at = nextSignificant(toks, at + 1);
    return at >= 0 && isName(toks[at]) ? bareName(toks[at]) : QString();
}

}  // namespace plat::sqlserver::dialect
