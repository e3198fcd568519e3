// Text literals given the collation of the text columns.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <utility>

namespace plat::sqlserver::dialect {

// Text literals compare as the columns do: without regard to case and to
// trailing blanks. Column aliases written as literals stay as they are.
void collateLiterals(QVector<Token>& toks) {
    const Token collate = make(Token::Space, QStringLiteral(" COLLATE ") + QLatin1String(kCollation));
    qsizetype literals = 0;
    for (const Token& t : std::as_const(toks)) literals += t.kind == Token::String ? 1 : 0;
    QVector<Token> out;
    out.reserve(toks.size() + literals);
    int previous = -1;  // last significant token
    for (int i = 0; i < toks.size(); ++i) {
        out << toks[i];
        if (toks[i].kind == Token::String && !toks[i].unclosed) {
            const bool alias = previous >= 0 && (toks[previous].is("AS") || toks[previous].is("ESCAPE"));
            const int n = nextSignificant(toks, i + 1);
            if (!alias && !(n >= 0 && toks[n].is("COLLATE"))) out << collate;
        }
        if (toks[i].significant()) previous = i;
    }
    toks = out;
}

}  // namespace plat::sqlserver::dialect
