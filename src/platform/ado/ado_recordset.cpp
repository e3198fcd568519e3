#include "platform/ado/ado_recordset.h"

#include "platform/ado/ado_connection.h"
#include "platform/core/runtime_error.h"

#include <QRegularExpression>

namespace plat {

static const QString kRecordsetSource = QStringLiteral("ADODB.Recordset");

QString Field::Name() const { return owner_->column(index_).name; }
int Field::Type() const { return owner_->column(index_).type; }
long Field::DefinedSize() const { return owner_->column(index_).definedSize; }
Variant Field::Value() const { return owner_->valueAt(index_); }
void Field::setValue(const Variant& value) { owner_->setValueAt(index_, value); }

void Recordset::attach(std::shared_ptr<Connection> connection, const QString& source, std::vector<ResultSet> results,
                       std::shared_ptr<RowSource> rest, int cursorType, int lockType) {
    connection_ = std::move(connection);
    source_ = source;
    results_ = std::move(results);
    rest_ = results_.empty() ? nullptr : std::move(rest);
    current_ = 0;
    pos_ = 0;
    base_ = 0;
    cursorType_ = cursorType;
    lockType_ = lockType;
    editMode_ = adEditNone;
    open_ = !results_.empty();
    // The first row of a result left with the engine is read now.
    if (streaming()) fetchNext();
}

bool Recordset::fetchNext() {
    RowStore& rows = results_[current_].rows;
    base_ += rows.size();
    rows.clear();
    pos_ = 0;
    bool more = false;
    try {
        more = rest_->fetch(rows);
    } catch (const ProviderError& e) {
        rest_.reset();
        connection_->fail(e);
    }
    if (!more) rest_.reset();  // the engine's statement is done with
    return more;
}

// A forward-only cursor goes back to its first row by running its
// statement again, as ADO does.
void Recordset::requery() {
    auto connection = connection_;
    ExecResult result = connection->runForRecordset(source_, nullptr, true);
    const int cursorType = cursorType_, lockType = lockType_;
    const QString source = source_;
    attach(connection, source, std::move(result.results), std::move(result.rest), cursorType, lockType);
}

void Recordset::Open(const QString& source, std::shared_ptr<Connection> activeConnection, int cursorType,
                     int lockType, int) {
    if (open_) raise(err::AdoObjectOpen, kRecordsetSource);
    if (!activeConnection || activeConnection->State() != adStateOpen)
        raise(err::AdoConnectionInvalid, kRecordsetSource);
    if (cursorType < 0) cursorType = adOpenForwardOnly;
    if (lockType < 0) lockType = adLockReadOnly;
    const bool stream = cursorType == adOpenForwardOnly && lockType == adLockReadOnly;
    ExecResult result = activeConnection->runForRecordset(source, nullptr, stream);
    // A statement that returns no rows leaves the recordset closed, as ADO does.
    attach(activeConnection, source, std::move(result.results), std::move(result.rest), cursorType, lockType);
}

void Recordset::Close() {
    if (!open_) raise(err::AdoObjectClosed, kRecordsetSource);
    if (editMode_ != adEditNone) raise(err::AdoNotAllowedInContext, kRecordsetSource);
    open_ = false;
    rest_.reset();
    results_.clear();
    current_ = 0;
    pos_ = 0;
    base_ = 0;
}

void Recordset::requireOpen() const {
    if (!open_) raise(err::AdoObjectClosed, kRecordsetSource);
}

void Recordset::requireCurrentRow() const {
    requireOpen();
    if (Bof() || Eof()) raise(err::AdoNoCurrentRecord, kRecordsetSource);
}

bool Recordset::Bof() const {
    requireOpen();
    return pos_ < 0 || (base_ == 0 && results_[current_].rows.isEmpty());
}

bool Recordset::Eof() const {
    requireOpen();
    return pos_ >= results_[current_].rows.size();
}

// Leaving the row being added or edited saves it first, as ADO does.
void Recordset::saveEdit() {
    if (editMode_ != adEditNone) Update();
}

void Recordset::MoveFirst() {
    requireOpen();
    saveEdit();
    if (base_ > 0) {
        requery();
        return;
    }
    pos_ = 0;
}

void Recordset::MoveLast() {
    requireOpen();
    saveEdit();
    if (base_ > 0 && Eof()) requery();  // past the end of a forward-only cursor
    if (streaming()) {
        // Reads on to the last row, holding one row at a time.
        RowStore last;
        long lastBase = base_;
        while (!Eof()) {
            last.clear();
            last.appendRow(results_[current_].rows, pos_);
            lastBase = base_ + pos_;
            if (!rest_ || !fetchNext()) break;
        }
        if (!last.isEmpty()) {
            results_[current_].rows = std::move(last);
            base_ = lastBase;
        }
        pos_ = 0;
        return;
    }
    pos_ = std::max<long>(0, results_[current_].rows.size() - 1);
}

void Recordset::MoveNext() {
    requireOpen();
    saveEdit();
    if (Eof()) raise(err::AdoNoCurrentRecord, kRecordsetSource);
    if (streaming()) {
        fetchNext();
        return;
    }
    ++pos_;
}

void Recordset::MovePrevious() {
    requireOpen();
    if (cursorType_ == adOpenForwardOnly) raise(err::AdoNotSupported, kRecordsetSource);
    saveEdit();
    if (pos_ < 0) raise(err::AdoNoCurrentRecord, kRecordsetSource);
    --pos_;
}

long Recordset::RecordCount() const {
    requireOpen();
    if (cursorType_ == adOpenForwardOnly || cursorType_ == adOpenDynamic) return -1;
    return results_[current_].rows.size();
}

int Recordset::FieldCount() const {
    requireOpen();
    return results_[current_].columns.size();
}

const ColumnInfo& Recordset::column(int index) const {
    requireOpen();
    const auto& cols = results_[current_].columns;
    if (index < 0 || index >= cols.size()) raise(err::AdoItemNotFound, kRecordsetSource);
    return cols[index];
}

int Recordset::FieldIndex(const QString& name) const {
    requireOpen();
    const auto& cols = results_[current_].columns;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Recordset::Fields(int index) {
    column(index);
    return Field(this, index);
}

Field Recordset::Fields(const QString& name) {
    const int index = FieldIndex(name);
    if (index < 0) raise(err::AdoItemNotFound, kRecordsetSource);
    return Field(this, index);
}

Variant Recordset::valueAt(int index) const {
    column(index);
    if (editMode_ != adEditNone) return editBuffer_[index];
    requireCurrentRow();
    return results_[current_].rows.value(pos_, index);
}

void Recordset::setValueAt(int index, const Variant& value) {
    column(index);
    if (lockType_ == adLockReadOnly) raise(err::AdoNotSupported, kRecordsetSource);
    if (editMode_ == adEditNone) {
        requireCurrentRow();
        editBuffer_ = results_[current_].rows.row(pos_);
        editTouched_ = QVector<bool>(editBuffer_.size(), false);
        editMode_ = adEditInProgress;
    }
    editBuffer_[index] = value;
    editTouched_[index] = true;
}

QVector<QVector<Variant>> Recordset::GetRows() {
    requireOpen();
    QVector<QVector<Variant>> out;
    if (streaming()) {
        while (!Eof()) {
            out.push_back(results_[current_].rows.row(pos_));
            if (!rest_ || !fetchNext()) break;
        }
        pos_ = results_[current_].rows.size();
        return out;
    }
    const auto& rows = results_[current_].rows;
    for (long i = std::max<long>(pos_, 0); i < rows.size(); ++i) out.push_back(rows.row(i));
    pos_ = rows.size();
    return out;
}

void Recordset::ReadRows(CellSink& sink) {
    requireOpen();
    saveEdit();
    RowStore& rows = results_[current_].rows;
    std::vector<CellView> cells;
    for (long i = std::max<long>(pos_, 0); i < rows.size(); ++i) {
        rows.cells(i, cells);
        sink.row(cells.data(), static_cast<int>(cells.size()));
    }
    if (!streaming()) {
        pos_ = rows.size();
        return;
    }
    base_ += rows.size();
    rows.clear();
    pos_ = 0;
    struct Counting final : CellSink {
        explicit Counting(CellSink& target) : to(target) {}
        void row(const CellView* cells, int count) override {
            ++passed;
            to.row(cells, count);
        }
        CellSink& to;
        long passed = 0;
    } counting(sink);
    try {
        rest_->pass(counting);
    } catch (const ProviderError& e) {
        base_ += counting.passed;
        rest_.reset();
        connection_->fail(e);
    }
    base_ += counting.passed;
    rest_.reset();  // the engine's statement is done with
}

void Recordset::AddNew() {
    requireOpen();
    if (lockType_ == adLockReadOnly) raise(err::AdoNotSupported, kRecordsetSource);
    saveEdit();
    const int n = results_[current_].columns.size();
    editBuffer_ = QVector<Variant>(n, Variant::null());
    editTouched_ = QVector<bool>(n, false);
    editMode_ = adEditAdd;
}

QString Recordset::baseTable() const {
    for (const ColumnInfo& c : results_[current_].columns)
        if (!c.baseTable.isEmpty()) return c.baseTable;
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\s+((?:\[[^\]]+\]|[\w.#@$]+)))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(source_);
    return m.hasMatch() ? m.captured(1) : QString();
}

void Recordset::Update() {
    requireOpen();
    if (editMode_ == adEditNone) return;
    const QString table = baseTable();
    if (table.isEmpty() || !connection_) raise(err::AdoNotSupported, kRecordsetSource);
    const auto& cols = results_[current_].columns;
    QStringList names;
    QVector<Variant> params;
    auto colName = [&](int i) { return cols[i].baseColumn.isEmpty() ? cols[i].name : cols[i].baseColumn; };
    if (editMode_ == adEditAdd) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) {
            if (!editTouched_[i]) continue;
            names << colName(i);
            marks << QStringLiteral("?");
            params << editBuffer_[i];
        }
        // A new row without any field set takes the columns' defaults.
        const QString sql = names.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        connection_->ExecuteWithParams(sql, params);
        results_[current_].rows.push_back(editBuffer_);
        pos_ = results_[current_].rows.size() - 1;
    } else {
        QStringList sets, where;
        for (int i = 0; i < cols.size(); ++i) {
            if (!editTouched_[i]) continue;
            sets << colName(i) + QStringLiteral(" = ?");
            params << editBuffer_[i];
        }
        bool anyKey = false;
        for (const ColumnInfo& c : cols) anyKey = anyKey || c.keyColumn;
        const QVector<Variant> original = results_[current_].rows.row(pos_);
        for (int i = 0; i < cols.size(); ++i) {
            if (anyKey && !cols[i].keyColumn) continue;
            if (original[i].isNull()) {
                where << colName(i) + QStringLiteral(" IS NULL");
            } else {
                where << colName(i) + QStringLiteral(" = ?");
                params << original[i];
            }
        }
        if (!sets.isEmpty()) {
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                    .arg(table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
            connection_->ExecuteWithParams(sql, params);
        }
        results_[current_].rows.replace(pos_, editBuffer_);
    }
    editMode_ = adEditNone;
    editBuffer_.clear();
    editTouched_.clear();
}

void Recordset::CancelUpdate() {
    requireOpen();
    editMode_ = adEditNone;
    editBuffer_.clear();
    editTouched_.clear();
}

bool Recordset::NextRecordset() {
    requireOpen();
    if (current_ + 1 < results_.size()) {
        results_[current_] = ResultSet();  // a result once passed is not read again
        ++current_;
        pos_ = 0;
        base_ = 0;
        if (streaming()) fetchNext();
        return true;
    }
    open_ = false;
    rest_.reset();
    return false;
}

}  // namespace plat
