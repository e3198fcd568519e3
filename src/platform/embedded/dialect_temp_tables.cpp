// Temporary tables #name (and ##name): tables of the engine's temp schema,
// which belongs to the connection and goes with it.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

namespace plat::sqlserver::dialect {

namespace {

bool isTemporaryName(const Token& t) {
    return t.kind == Token::Word && t.text.size() > 1 && t.text[0] == QLatin1Char('#');
}

}  // namespace

// Each #name becomes the quoted name "#name" (the engine finds it in the
// temp schema first); the table a CREATE TABLE #name creates is
// temp."#name"; a prefix tempdb.. or tempdb.dbo. is dropped. A query
// with SELECT ... INTO is refused: the table it would create would lose
// the columns' types and collation.
void rewriteTemporaryTables(QVector<Token>& toks, Rewritten& r) {
    bool any = false;
    int depth = 0;
    const Token* previous = nullptr;  // the Word before
    for (const Token& t : toks) {
        if (t.kind == Token::Punct) {
            if (t.isPunct('(')) ++depth;
            else if (t.isPunct(')')) --depth;
            continue;
        }
        if (t.kind != Token::Word) continue;
        const Token* before = previous;
        previous = &t;
        if (isTemporaryName(t)) any = true;
        else if (r.kind == StatementKind::Query && depth == 0 && t.text.size() == 4 && t.is("INTO") &&
                 !(before && before->is("INSERT"))) {  // WITH ... INSERT INTO is no SELECT ... INTO
            r.refusedNative = 102;
            r.refused = QStringLiteral("Incorrect syntax near 'INTO'. The embedded database does not run SELECT ... "
                                       "INTO: create the table, then fill it with INSERT ... SELECT.");
            return;
        }
    }
    if (!any) return;
    for (int i = 0; i < toks.size(); ++i) {
        if (!isTemporaryName(toks[i])) continue;
        Token name = make(Token::QuotedName, QLatin1Char('"') + toks[i].text + QLatin1Char('"'));
        // tempdb..#t, tempdb.dbo.#t (and tempdb.#t, as the owner pass leaves tempdb..#t)
        int prefix = i;
        if (i >= 2 && toks[i - 1].isPunct('.')) {
            int k = i - 2;
            if (toks[k].isPunct('.')) --k;
            else if (k >= 2 && isName(toks[k]) && bareName(toks[k]).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 &&
                     toks[k - 1].isPunct('.'))
                k -= 2;
            if (k >= 0 && isName(toks[k]) && bareName(toks[k]).compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0)
                prefix = k;
        }
        QVector<Token> with{name};
        const int before = previousSignificant(toks, prefix - 1);
        if (r.kind == StatementKind::CreateTable && before >= 0 && (toks[before].is("TABLE") || toks[before].is("EXISTS")))
            with = {make(Token::Word, QStringLiteral("temp")), make(Token::Punct, QStringLiteral(".")), name};
        replaceRange(toks, prefix, i, with);
        i = prefix + static_cast<int>(with.size()) - 1;
    }
}

}  // namespace plat::sqlserver::dialect
