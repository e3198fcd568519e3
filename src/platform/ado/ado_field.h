#pragma once
// A column of a recordset's current row.

#include "platform/ado/variant.h"

#include <QString>

namespace plat {

class Recordset;

class Field {
public:
    Field(Recordset* owner, int index) : owner_(owner), index_(index) {}

    QString Name() const;
    int Type() const;         // ADO DataTypeEnum
    long DefinedSize() const;
    // The value in the current row; raises 3021 at BOF or EOF.
    Variant Value() const;
    // Sets the value of the row being added or edited (AddNew, or an
    // updatable recordset's current row).
    void setValue(const Variant& value);
    int index() const { return index_; }

private:
    Recordset* owner_;
    int index_;
};

}  // namespace plat
