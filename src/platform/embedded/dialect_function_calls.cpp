// Calls of SQL Server's functions turned into the ones the engine has.
#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"

#include <utility>
#include <vector>

namespace plat::sqlserver::dialect {

// ISNULL, GETDATE, CURRENT_TIMESTAMP, CONVERT, CAST, TRY_CONVERT,
// TRY_CAST, LEFT( and RIGHT( (join keywords in SQLite), the datepart
// keyword of DATEADD, DATEDIFF, DATEPART and DATENAME (a text argument here) and
// DATALENGTH of an N'...' literal, in one pass from left to right.
// CAST(value AS type) turns into sqlsrv_convert('type', value): the value
// moves behind the type, so each CAST collects its value in a node
// of its own and the nodes are joined once at the end; nested CASTs cost
// time in proportion to the length of the statement.
void rewriteFunctions(QVector<Token>& toks) {
    struct Item {
        Token token;
        int child = -1;  // a finished CAST's node instead of a token
    };
    struct Frame {
        int node;
        bool cast;
        int depth = 0;               // parentheses open inside the frame
        int as = -1;                 // item index of the frame's last top-level AS
        QVector<Token> opening;      // CAST ... "(" as written, for a CAST left unchanged
        bool orNull = false;         // TRY_CAST
    };
    std::vector<QVector<Item>> nodes(1);
    nodes[0].reserve(toks.size());  // one item per token, but for what the CASTs hold
    std::vector<Frame> frames{{0, false, 0, -1, {}}};
    auto put = [&](const Token& t) { nodes[static_cast<std::size_t>(frames.back().node)].push_back(Item{t, -1}); };
    auto putChild = [&](int child) { nodes[static_cast<std::size_t>(frames.back().node)].push_back(Item{Token(), child}); };
    // Text of items (tokens only: a type holds no CAST).
    auto itemsText = [&](const QVector<Item>& items, int from, int to) {
        QString text;
        for (int k = from; k < to; ++k)
            if (items[k].child < 0) text += items[k].token.text;
        return text;
    };

    for (int i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        Frame& frame = frames.back();
        if (t.isPunct('(')) {
            ++frame.depth;
            put(t);
            continue;
        }
        if (t.isPunct(')')) {
            if (frame.cast && frame.depth == 0) {
                const int node = frame.node;
                QVector<Item>& items = nodes[static_cast<std::size_t>(node)];
                const QVector<Token> opening = frame.opening;
                const int as = frame.as;
                const bool orNull = frame.orNull;
                frames.pop_back();
                if (as < 0) {  // no AS: left as written
                    for (const Token& o : opening) put(o);
                    putChild(node);
                    put(t);
                    continue;
                }
                const QString type = itemsText(items, as + 1, static_cast<int>(items.size())).simplified();
                QVector<Item> call;
                call.reserve(as + 5);
                call.push_back(Item{make(Token::Word, orNull ? QStringLiteral("sqlsrv_try_convert")
                                                             : QStringLiteral("sqlsrv_convert")),
                                    -1});
                call.push_back(Item{make(Token::Punct, QStringLiteral("(")), -1});
                call.push_back(Item{make(Token::String, quoteLiteral(type)), -1});
                call.push_back(Item{make(Token::Punct, QStringLiteral(",")), -1});
                for (int k = 0; k < as; ++k) call.push_back(std::move(items[k]));
                call.push_back(Item{make(Token::Punct, QStringLiteral(")")), -1});
                items = std::move(call);
                putChild(node);
                continue;
            }
            if (frame.depth > 0) --frame.depth;
            put(t);
            continue;
        }
        if (t.kind != Token::Word) {
            put(t);
            continue;
        }
        const QString w = t.text.toUpper();
        const int open = nextSignificant(toks, i + 1);
        const bool call = open >= 0 && toks[open].isPunct('(');
        if (frame.cast && frame.depth == 0 && w == QLatin1String("AS")) {
            frame.as = static_cast<int>(nodes[static_cast<std::size_t>(frame.node)].size());
            put(t);
        } else if (w == QLatin1String("ISNULL") && call) {
            put(make(Token::Word, QStringLiteral("IFNULL")));  // ISNULL is an operator in SQLite
        } else if (w == QLatin1String("GETDATE") && call && nextSignificant(toks, open + 1) >= 0 &&
                   toks[nextSignificant(toks, open + 1)].isPunct(')')) {
            put(make(Token::Word, QStringLiteral("(datetime('now','localtime'))")));
            i = nextSignificant(toks, open + 1);
        } else if (w == QLatin1String("CURRENT_TIMESTAMP") && !call) {
            put(make(Token::Word, QStringLiteral("(datetime('now','localtime'))")));
        } else if (w == QLatin1String("@@ROWCOUNT")) {
            put(make(Token::Word, QStringLiteral("sqlsrv_rowcount")));
            put(make(Token::Punct, QStringLiteral("(")));
            put(make(Token::Punct, QStringLiteral(")")));
        } else if (w == QLatin1String("@@IDENTITY")) {
            put(make(Token::Word, QStringLiteral("sqlsrv_identity()")));
        } else if ((w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) && call) {
            put(make(Token::Word, w == QLatin1String("LEFT") ? QStringLiteral("sqlsrv_left") : QStringLiteral("sqlsrv_right")));
        } else if ((w == QLatin1String("DATEADD") || w == QLatin1String("DATEDIFF") || w == QLatin1String("DATEPART") ||
                    w == QLatin1String("DATENAME")) &&
                   call) {
            // DATEADD(day, ...) -> DATEADD('day', ...): the function reads the part when it runs.
            put(t);
            const int part = nextSignificant(toks, open + 1);
            if (part < 0 || toks[part].kind != Token::Word) continue;
            for (int k = i + 1; k < part; ++k) {  // blanks and the "("
                if (toks[k].isPunct('(')) ++frames.back().depth;
                put(toks[k]);
            }
            put(make(Token::String, quoteLiteral(toks[part].text)));
            i = part;
        } else if (w == QLatin1String("DATALENGTH") && call) {
            // An N'...' literal counts two bytes per character.
            put(t);
            const int literal = nextSignificant(toks, open + 1);
            const int close = literal >= 0 ? nextSignificant(toks, literal + 1) : -1;
            if (close < 0 || toks[literal].kind != Token::String || !toks[literal].national || !toks[close].isPunct(')'))
                continue;
            for (int k = i + 1; k < close; ++k) {
                if (toks[k].isPunct('(')) ++frames.back().depth;
                put(toks[k]);
            }
            put(make(Token::Punct, QStringLiteral(",")));
            put(make(Token::Number, QStringLiteral("2")));
            i = close - 1;
        } else if ((w == QLatin1String("CONVERT") || w == QLatin1String("TRY_CONVERT")) && call) {
            // CONVERT(type, value [, style]) -> sqlsrv_convert('type', value [, style])
            const int j = nextSignificant(toks, open + 1);
            int end = j;
            if (j >= 0 && toks[j].kind == Token::Word) {
                const int k = nextSignificant(toks, j + 1);
                if (k >= 0 && toks[k].isPunct('(')) end = matchingParen(toks, k);
            }
            if (j < 0 || toks[j].kind != Token::Word || end < 0) {
                put(t);
                continue;
            }
            put(make(Token::Word, w == QLatin1String("CONVERT") ? QStringLiteral("sqlsrv_convert")
                                                                 : QStringLiteral("sqlsrv_try_convert")));
            for (int k = i + 1; k < j; ++k) {  // blanks and the "("
                if (toks[k].isPunct('(')) ++frames.back().depth;
                put(toks[k]);
            }
            put(make(Token::String, quoteLiteral(Join(toks.mid(j, end - j + 1)).simplified())));
            i = end;
        } else if ((w == QLatin1String("CAST") || w == QLatin1String("TRY_CAST")) && call) {
            Frame castFrame{static_cast<int>(nodes.size()), true, 0, -1, toks.mid(i, open - i + 1),
                            w == QLatin1String("TRY_CAST")};
            nodes.emplace_back();
            frames.push_back(std::move(castFrame));
            i = open;
        } else {
            put(t);
        }
    }
    // CASTs without their closing parenthesis stay as written.
    while (frames.size() > 1) {
        const Frame frame = frames.back();
        frames.pop_back();
        for (const Token& o : frame.opening) put(o);
        putChild(frame.node);
    }
    // Join the nodes, depth first, without recursion.
    QVector<Token> out;
    out.reserve(toks.size() + 16);
    std::vector<std::pair<int, int>> stack{{0, 0}};  // node, next item
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const QVector<Item>& items = nodes[static_cast<std::size_t>(node)];
        if (next >= items.size()) {
            stack.pop_back();
            continue;
        }
        const Item& item = items[next++];
        if (item.child >= 0) stack.emplace_back(item.child, 0);
        else out.push_back(item.token);
    }
    toks = std::move(out);
}

}  // namespace plat::sqlserver::dialect
