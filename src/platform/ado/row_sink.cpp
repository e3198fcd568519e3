// Reading a statement's rows one at a time: the generic form for backends
// that fetch a whole result at once.

#include "platform/ado/connection_backend.h"

#include <vector>

namespace plat {

ExecResult ConnectionBackend::executeRows(const QString& sql, RowSink& sink, int timeoutSeconds) {
    ExecResult r = execute(sql, {}, timeoutSeconds);
    if (!r.failed && !r.results.empty()) {
        const ResultSet& first = r.results.front();
        sink.columns(first.columns);
        std::vector<QByteArray> texts(first.columns.size());
        std::vector<QByteArrayView> cells(first.columns.size());
        for (const QVector<Variant>& row : first.rows) {
            for (qsizetype c = 0; c < first.columns.size(); ++c) {
                texts[c] = c < row.size() ? row[c].text().toUtf8() : QByteArray();
                cells[c] = QByteArrayView(texts[c]);
            }
            if (!sink.row(cells.data(), static_cast<int>(cells.size()))) break;
        }
    }
    r.results.clear();
    return r;
}

}  // namespace plat
