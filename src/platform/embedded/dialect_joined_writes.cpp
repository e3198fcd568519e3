// UPDATE and DELETE whose rows come from a join, as the server writes
// them ("UPDATE a SET ... FROM T a JOIN U b ON ...", "DELETE a FROM T a
// JOIN U b ON ..."), turned into statements SQLite runs on the same rows:
// the join picks the target's rows by rowid, each once, so the count of
// rows changed is the server's.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <QSet>

namespace plat::sqlserver::dialect {

namespace {

// Index of the first significant token from `from` on, at depth 0 of the
// statement, that is the keyword `word`; -1 when none.
int keywordAt(const QVector<Token>& toks, int from, const char* word) {
    int depth = 0;
    for (int i = from; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.isPunct('(')) ++depth;
        else if (t.isPunct(')')) --depth;
        else if (depth == 0 && t.is(word)) return i;
    }
    return -1;
}

bool endsTableReference(const Token& t) {
    static const QSet<QString> words = {QStringLiteral("ON"),    QStringLiteral("JOIN"),  QStringLiteral("INNER"),
                                        QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("FULL"),
                                        QStringLiteral("CROSS"), QStringLiteral("OUTER"), QStringLiteral("WHERE"),
                                        QStringLiteral("WITH"),  QStringLiteral("OPTION")};
    return t.kind == Token::Word && words.contains(t.text.toUpper());
}

struct Target {
    bool found = false;
    QString table;  // the table's name as written
    QString alias;  // the name the FROM gives it (the table's own name without an alias)
};

// The table of the FROM clause toks[from, to) that `name` stands for: the
// one with that alias, or of that name and without an alias.
Target findTarget(const QVector<Token>& toks, int from, int to, const QString& name) {
    Target target;
    int depth = 0;
    bool referenceNext = true;
    for (int i = from; i < to; ++i) {
        const Token& t = toks[i];
        if (!t.significant()) continue;
        if (t.isPunct('(')) {
            ++depth;
            referenceNext = false;
            continue;
        }
        if (t.isPunct(')')) {
            --depth;
            continue;
        }
        if (depth != 0) continue;
        if (t.isPunct(',') || t.is("JOIN")) {
            referenceNext = true;
            continue;
        }
        if (!referenceNext || !isName(t)) continue;
        referenceNext = false;
        const QString table = bareName(t);
        int at = nextSignificant(toks, i + 1);
        if (at >= 0 && at < to && toks[at].is("AS")) at = nextSignificant(toks, at + 1);
        const bool aliased = at >= 0 && at < to && isName(toks[at]) && !endsTableReference(toks[at]);
        const QString alias = aliased ? bareName(toks[at]) : table;
        if (alias.compare(name, Qt::CaseInsensitive) == 0) {
            target.found = true;
            target.table = t.text;
            target.alias = aliased ? toks[at].text : t.text;
            return target;
        }
    }
    return target;
}

QString text(const QVector<Token>& toks, int from, int to) {
    QString out;
    for (int i = from; i < to; ++i) out += toks[i].text;
    return out.trimmed();
}

}  // namespace

// UPDATE x SET col = value, ... FROM tables [WHERE ...], where x is a table
// of the FROM (by alias or name):
//   UPDATE table SET col = sqlsrv_src.sqlsrv_v1, ...
//   FROM (SELECT x.rowid AS sqlsrv_rowid, value AS sqlsrv_v1, ... FROM tables [WHERE ...]) AS sqlsrv_src
//   WHERE table.rowid = sqlsrv_src.sqlsrv_rowid
// When x is not among them the statement is SQLite's own UPDATE ... FROM
// (x joined to the tables by the WHERE): only the SET columns lose their
// qualifiers.
void rewriteJoinedUpdate(QVector<Token>& toks) {
    const int update = nextSignificant(toks, 0);
    const int targetAt = nextSignificant(toks, update + 1);
    const int set = targetAt >= 0 ? nextSignificant(toks, targetAt + 1) : -1;
    if (set < 0 || !isName(toks[targetAt]) || !toks[set].is("SET")) return;
    const int from = keywordAt(toks, set + 1, "FROM");
    if (from < 0) return;
    const int where = keywordAt(toks, from + 1, "WHERE");
    const int fromEnd = where >= 0 ? where : static_cast<int>(toks.size());

    // the SET list's items: column, then its value
    struct Item {
        QString column;
        int valueFrom, valueTo;
    };
    QVector<Item> items;
    int depth = 0, itemStart = set + 1;
    for (int i = set + 1; i <= from; ++i) {
        if (i < from) {
            if (toks[i].isPunct('(')) ++depth;
            else if (toks[i].isPunct(')')) --depth;
            if (depth != 0 || !toks[i].isPunct(',')) continue;
        }
        // toks[itemStart, i): [qualifier .] column = value
        int column = nextSignificant(toks, itemStart);
        if (column < 0 || column >= i || !isName(toks[column])) return;
        while (column + 2 < i && toks[column + 1].isPunct('.') && isName(toks[column + 2])) column += 2;
        // the "=" is an assignment: a blank-kind token since markAssignments
        int equals = column + 1;
        while (equals < i && toks[equals].text != QLatin1String("=") && !toks[equals].significant()) ++equals;
        if (equals >= i || toks[equals].text != QLatin1String("=")) return;  // left for the engine to refuse
        items.push_back({toks[column].text, equals + 1, i});
        itemStart = i + 1;
    }

    const Target target = findTarget(toks, from + 1, fromEnd, bareName(toks[targetAt]));
    QString sql = QStringLiteral("UPDATE ");
    if (!target.found) {
        sql += toks[targetAt].text + QStringLiteral(" SET ");
        for (qsizetype k = 0; k < items.size(); ++k)
            sql += (k ? QStringLiteral(", ") : QString()) + items[k].column + QStringLiteral(" = ") +
                   text(toks, items[k].valueFrom, items[k].valueTo);
        sql += QLatin1Char(' ') + text(toks, from, static_cast<int>(toks.size()));
    } else {
        QString values;
        QString sets;
        for (qsizetype k = 0; k < items.size(); ++k) {
            const QString v = QStringLiteral("sqlsrv_v%1").arg(k + 1);
            values += QStringLiteral(", (") + text(toks, items[k].valueFrom, items[k].valueTo) + QStringLiteral(") AS ") + v;
            sets += (k ? QStringLiteral(", ") : QString()) + items[k].column + QStringLiteral(" = sqlsrv_src.") + v;
        }
        sql += target.table + QStringLiteral(" SET ") + sets + QStringLiteral(" FROM (SELECT ") + target.alias +
               QStringLiteral(".rowid AS sqlsrv_rowid") + values + QLatin1Char(' ') +
               text(toks, from, static_cast<int>(toks.size())) + QStringLiteral(") AS sqlsrv_src WHERE ") +
               target.table + QStringLiteral(".rowid = sqlsrv_src.sqlsrv_rowid");
    }
    toks = {make(Token::Space, sql)};
}

// DELETE x FROM tables [WHERE ...] and DELETE FROM x FROM tables [WHERE ...]:
//   DELETE FROM table WHERE rowid IN (SELECT x.rowid FROM tables [WHERE ...])
// (x not among the tables: joined to them, as the server reads it).
void rewriteJoinedDelete(QVector<Token>& toks) {
    const int del = nextSignificant(toks, 0);
    int targetAt = nextSignificant(toks, del + 1);
    if (targetAt >= 0 && toks[targetAt].is("FROM")) targetAt = nextSignificant(toks, targetAt + 1);
    const int from = targetAt >= 0 ? nextSignificant(toks, targetAt + 1) : -1;
    if (from < 0 || !isName(toks[targetAt]) || !toks[from].is("FROM")) return;
    const int where = keywordAt(toks, from + 1, "WHERE");
    const int fromEnd = where >= 0 ? where : static_cast<int>(toks.size());
    const Target target = findTarget(toks, from + 1, fromEnd, bareName(toks[targetAt]));
    const QString table = target.found ? target.table : toks[targetAt].text;
    const QString alias = target.found ? target.alias : toks[targetAt].text;
    QString tables = text(toks, from + 1, static_cast<int>(toks.size()));
    if (!target.found) tables = table + QStringLiteral(", ") + tables;
    toks = {make(Token::Space, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid IN (SELECT ") +
                                   alias + QStringLiteral(".rowid FROM ") + tables + QLatin1Char(')'))};
}

}  // namespace plat::sqlserver::dialect
