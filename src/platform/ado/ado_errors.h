#pragma once
// The connection's error list: every diagnostic the provider gave for the
// last operation that failed or warned, in order.

#include <QString>
#include <QVector>

namespace plat {

struct ErrorItem {
    long Number = 0;          // ADO's number (an HRESULT for provider errors)
    QString Description;
    QString Source;
    QString SQLState;
    long NativeError = 0;     // the server's own number (2627, 547, ...)
};

class Errors {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises 3265 when the index is outside the list.
    const ErrorItem& Item(int index) const;
    void Clear() { items_.clear(); }

    void Add(const ErrorItem& item) { items_.push_back(item); }
    void Replace(const QVector<ErrorItem>& items) { items_ = items; }
    const QVector<ErrorItem>& items() const { return items_; }

private:
    QVector<ErrorItem> items_;
};

}  // namespace plat
