// Reading a statement's rows one at a time: the generic forms for backends
// that fetch a whole result at once or a row at a time.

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

void RowSource::pass(CellSink& sink) {
    RowStore row;
    std::vector<CellView> cells;
    for (;;) {
        row.clear();
        if (!fetch(row)) return;
        row.cells(0, cells);
        sink.row(cells.data(), static_cast<int>(cells.size()));
    }
}

}  // namespace plat
