#pragma once
// The rows of a result, packed. Each row is one run of bytes, a tag per
// value followed by its payload (a text as its UTF-8 bytes, with its length
// in the tag when short; an integer in as few bytes as it needs; a double
// or a date in 8 bytes; a boolean in the tag alone); rows are kept in
// blocks of up to 64 KiB and found by their index (4 bytes a row). A value becomes a Variant again only when it is
// read. 100,000 rows of five short columns take a few bytes beyond their
// text, where rows of Variants took several hundred bytes a row.

#include "platform/ado/row_cells.h"
#include "platform/ado/variant.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace plat {

class RowStore {
public:
    RowStore() = default;
    RowStore(std::initializer_list<QVector<Variant>> rows) {
        for (const QVector<Variant>& r : rows) push_back(r);
    }
    RowStore(const RowStore& other);
    RowStore& operator=(const RowStore& other);
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // Forgets every row; the first block stays for the next rows.
    void clear();

    Variant value(qsizetype row, int column) const;  // Empty beyond the row's width
    int width(qsizetype row) const;
    QVector<Variant> row(qsizetype row) const;
    // The values of a row as cells; texts view the stored bytes (valid
    // until the store changes).
    void cells(qsizetype row, std::vector<CellView>& out) const;

    void push_back(const QVector<Variant>& values);
    void replace(qsizetype row, const QVector<Variant>& values);
    // Appends a row of another store as it is.
    void appendRow(const RowStore& other, qsizetype row);

    // Building a row value by value, as an engine reads it.
    void beginRow() {
        scratch_.clear();
        count_ = 0;
    }
    void add(const Variant& value);
    void addNull();
    // A text given as UTF-8, filled with blanks up to padTo characters.
    void addText(const char* utf8, qsizetype bytes, qsizetype padTo = 0);
    void endRow();

    // Rows as vectors of values, for range-for loops.
    class const_iterator {
    public:
        const_iterator(const RowStore* store, qsizetype index) : store_(store), index_(index) {}
        QVector<Variant> operator*() const { return store_->row(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const RowStore* store_;
        qsizetype index_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };

    // A row's place: block number and offset (16 bits each), or, with the
    // top bit set, the number of a row too long for a block.
    std::uint32_t store(const char* head, std::size_t headLength, const char* bytes, std::size_t bodyLength);
    const char* rowBytes(qsizetype row) const;
    Variant read(const char*& p) const;  // the value at p; p moves past it
    void readCell(const char*& p, CellView& cell) const;

    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<char[]>> long_;  // rows longer than a block
    std::vector<std::uint32_t> rows_;
    std::vector<Variant> others_;  // values the tags cannot hold (dates with a time zone, ...)
    QByteArray scratch_;           // the row being built
    quint64 count_ = 0;            // its values so far
};

}  // namespace plat
