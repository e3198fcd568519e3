#pragma once
// ADO's Recordset: opened on a statement through a connection, read row by
// row; updatable lock types write back through the connection.
//
// How rows are read (a decision of this layer):
// - Forward-only, read-only (ADO's default, and what Connection::Execute
//   returns): the rows of the batch's last result are read from the engine
//   as the recordset moves, one row held at a time, as ADO's firehose cursor
//   does. Results before the last one, the records affected and the errors
//   of every statement of the batch are complete when Execute or Open
//   returns, exactly as when everything was read at once: only the last
//   statement's rows are left to read, and the engine has already given the
//   first of them (an error on it raises at open). A failure on a later row
//   raises from MoveNext with the connection's error list filled. MoveFirst
//   after moving on runs the statement again, as ADO does on a forward-only
//   cursor. The embedded engine keeps this open only while nothing else
//   runs: any other statement or transaction command of the same thread on
//   an embedded connection first reads the rest of the open results into
//   memory, so interleaved statements see what they saw before. ODBC reads
//   every row at open (one statement per connection would otherwise block
//   the next statement on the server).
// - Static, keyset, dynamic, or any updatable lock: every row is read at open
//   and kept (compactly, see RowStore), so BOF, EOF, RecordCount, moving in
//   every direction and editing work on what was read.

#include "platform/ado/ado_enums.h"
#include "platform/ado/ado_field.h"
#include "platform/ado/connection_backend.h"
#include "platform/ado/row_cells.h"
#include "platform/ado/variant.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace plat {

class Connection;

class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens on a statement. Raises 3705 when already open, 3709 when the
    // connection is missing or closed, and the provider's error (with the
    // connection's error list filled) when the statement fails.
    void Open(const QString& source, std::shared_ptr<Connection> activeConnection,
              int cursorType = adOpenForwardOnly, int lockType = adLockReadOnly, int options = adCmdUnspecified);
    void Close();  // raises 3704 when closed
    int State() const { return open_ ? adStateOpen : adStateClosed; }

    // ADO's BOF and EOF (the C library owns the name EOF).
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    long RecordCount() const;   // -1 for a forward-only cursor, as ADO gives it
    long AbsolutePosition() const { return base_ + pos_ + 1; }

    int FieldCount() const;
    Field Fields(int index);          // raises 3265 outside the range
    Field Fields(const QString& name);  // raises 3265 for an unknown name
    int FieldIndex(const QString& name) const;  // -1 when absent (ignores case)

    // Every row from the current one to the end, as rows of values
    // (ADO's GetRows gives columns by rows; rows are handier here).
    QVector<QVector<Variant>> GetRows();
    // Hands the rows from the current one to the end of the result to the
    // sink, one at a time, and stands at EOF: what a loop of Fields and
    // MoveNext reads, without a Variant per value (a forward-only recordset
    // passes on the engine's bytes as it reads them). A failure on a later
    // row raises as MoveNext does, the rows before it handed over.
    void ReadRows(CellSink& sink);

    // Moving off a row being added or edited (or adding another) saves it
    // first, as Update would.
    void AddNew();
    void Update();
    void CancelUpdate();
    int EditMode() const { return editMode_; }

    // Moves to the next result set of a batch; false when there is none
    // (the recordset is then closed).
    bool NextRecordset();

    int CursorType() const { return cursorType_; }
    int LockType() const { return lockType_; }
    const QString& Source() const { return source_; }
    std::shared_ptr<Connection> ActiveConnection() const { return connection_; }

    // Used by Connection::Execute and OpenSchema to hand over the results
    // (rest: the rows of the last one still with the engine, or null).
    void attach(std::shared_ptr<Connection> connection, const QString& source, std::vector<ResultSet> results,
                std::shared_ptr<RowSource> rest, int cursorType, int lockType);

    // Field access for Field.
    const ColumnInfo& column(int index) const;
    Variant valueAt(int index) const;
    void setValueAt(int index, const Variant& value);

private:
    void requireOpen() const;
    void requireCurrentRow() const;
    void saveEdit();
    QString baseTable() const;
    bool streaming() const { return rest_ && current_ + 1 == results_.size(); }
    bool fetchNext();  // streaming: replaces the held row by the next one
    void requery();

    std::shared_ptr<Connection> connection_;
    QString source_;
    std::vector<ResultSet> results_;
    std::shared_ptr<RowSource> rest_;  // rows of the last result not read yet
    std::size_t current_ = 0;
    long pos_ = 0;   // index into rows; -1 is BOF, rows.size() is EOF
    long base_ = 0;  // rows passed before the first one held (streaming)
    bool open_ = false;
    int cursorType_ = adOpenForwardOnly;
    int lockType_ = adLockReadOnly;
    int editMode_ = adEditNone;
    QVector<Variant> editBuffer_;
    QVector<bool> editTouched_;
};

}  // namespace plat
