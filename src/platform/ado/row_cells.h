#pragma once
// A row's values as cells, for readers that only pass the values on
// (print them, copy them) and need no Variant per value: a text is a view
// of its UTF-8 bytes where the engine or the row storage holds them, a
// number is the number. Recordset::ReadRows hands rows this way.

#include "platform/ado/variant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <string>

namespace plat {

struct CellView {
    Variant::Type type = Variant::Type::Empty;
    QByteArrayView text;  // Text: its UTF-8 bytes
    qint64 integer = 0;   // Integer; Currency in ten-thousandths; Boolean 0/1
    double number = 0;    // Double
    Variant value;        // Date: the value (other types leave it Empty)

    // The value as a Variant (for the rare reader that needs one).
    Variant toVariant() const;
};

// The cell of a Variant; a text's bytes go to `scratch`, which must outlive
// the cell.
CellView CellOf(const Variant& value, QByteArray& scratch);

// Appends the text Variant::text() gives for the cell (Null and Empty add
// nothing), in UTF-8. Texts and numbers are written without a QString on the
// way; the result is the same byte for byte.
void AppendCellText(std::string& out, const CellView& cell);

// Receives the rows of a result one at a time (Recordset::ReadRows). The
// cells, and the bytes their texts view, are valid during the call only:
// running anything on the connection inside the call may move them.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void row(const CellView* cells, int count) = 0;
};

}  // namespace plat
