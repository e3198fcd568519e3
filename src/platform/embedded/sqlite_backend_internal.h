#pragma once
// What the files of the embedded backend share: quoting a name, raising
// one of the server's errors, and the batch a statement runs in.

#include "platform/embedded/sqlite_backend.h"
#include "platform/embedded/sqlserver_errors.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace plat::embedded {

inline QString quoted(const QString& name) {
    QString body = name;
    body.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + body + QLatin1Char('"');
}

[[noreturn]] inline void throwItem(long nativeError, const QString& description) {
    throw ProviderError({sqlserver::ServerError(nativeError, description)});
}

// A variable of the batch: its declared type and its value.
struct BatchVariable {
    QString type;
    Variant value;
};

}  // namespace plat::embedded

namespace plat {

struct SqliteBackend::Batch {
    ExecResult result;
    const QVector<Variant>* params = nullptr;
    int paramIndex = 0;
    bool aborted = false;
    bool streamLast = false;  // leave the rows of the batch's last statement with the engine
    QHash<QString, embedded::BatchVariable> variables;  // by upper-case name, for this batch only

    void add(const sqlserver::MappedError& m) {
        result.diagnostics += m.items;
        result.failed = true;
        if (m.abortsBatch) aborted = true;
    }
    void add(const QVector<ErrorItem>& items, bool abort) {
        result.diagnostics += items;
        result.failed = true;
        if (abort) aborted = true;
    }
};

}  // namespace plat
