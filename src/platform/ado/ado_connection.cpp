#include "platform/ado/ado_connection.h"

#include "platform/ado/ado_recordset.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"

namespace plat {

static const QString kConnectionSource = QStringLiteral("ADODB.Connection");

Connection::~Connection() {
    if (backend_) {
        try { backend_->close(); } catch (...) {}
    }
}

int Connection::State() const {
    return backend_ && backend_->isOpen() ? adStateOpen : adStateClosed;
}

void Connection::requireOpen() const {
    if (State() != adStateOpen) raise(err::AdoConnectionInvalid, kConnectionSource);
}

void Connection::failItems(const QVector<ErrorItem>& items) {
    errors_.Replace(items);
    if (items.isEmpty()) raise(err::ProviderFailure, kConnectionSource);
    const ErrorItem& first = items.front();
    throw RuntimeError(first.Number, first.Description, first.Source);
}

void Connection::fail(const ProviderError& e) {
    failItems(e.items());
}

void Connection::traceStatement(const QString& text) const {
    if (sink_) sink_(text);
}

void Connection::setConnectionString(const QString& text) {
    if (State() == adStateOpen) raise(err::AdoObjectOpen, kConnectionSource);
    connectionString_ = text;
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password, int) {
    if (State() == adStateOpen) raise(err::AdoObjectOpen, kConnectionSource);
    if (!connectionString.isEmpty()) connectionString_ = connectionString;
    QString effective = connectionString_;
    // Quoted, so a ";" in a login or password cannot add keys of its own.
    if (!userId.isEmpty()) effective += QStringLiteral(";User Id=") + ConnectionString::quoteValue(userId);
    if (!password.isEmpty()) effective += QStringLiteral(";Password=") + ConnectionString::quoteValue(password);
    errors_.Clear();
    transactionLevel_ = 0;
    try {
        backend_ = CreateBackend(effective);
        ConnectionSettings settings;
        settings.connectionString = effective;
        settings.commandTimeout = commandTimeout_;
        settings.isolationLevel = isolationLevel_;
        backend_->open(settings);
    } catch (const ProviderError& e) {
        backend_.reset();
        fail(e);
    }
}

void Connection::Close() {
    if (State() != adStateOpen) raise(err::AdoObjectClosed, kConnectionSource);
    transactionLevel_ = 0;
    backend_->close();
}

std::shared_ptr<Recordset> Connection::Execute(const QString& commandText, long* recordsAffected, int) {
    ExecResult result = runForRecordset(commandText, recordsAffected, true);
    auto rs = std::make_shared<Recordset>();
    rs->attach(shared_from_this(), commandText, std::move(result.results), std::move(result.rest), adOpenForwardOnly,
               adLockReadOnly);
    return rs;
}

ExecResult Connection::ExecuteWithParams(const QString& commandText, const QVector<Variant>& params,
                                         long* recordsAffected) {
    return runStatement(commandText, recordsAffected,
                        [&] { return backend_->execute(commandText, params, commandTimeout_); });
}

ExecResult Connection::runForRecordset(const QString& commandText, long* recordsAffected, bool stream) {
    if (!stream) return ExecuteWithParams(commandText, {}, recordsAffected);
    return runStatement(commandText, recordsAffected,
                        [&] { return backend_->executeStreaming(commandText, commandTimeout_); });
}

ExecResult Connection::runStatement(const QString& commandText, long* recordsAffected,
                                    const std::function<ExecResult()>& call) {
    requireOpen();
    traceStatement(commandText);
    ExecResult result;
    callBackend([&] { result = call(); });
    if (recordsAffected) *recordsAffected = result.recordsAffected;
    if (!result.diagnostics.isEmpty()) errors_.Replace(result.diagnostics);
    if (result.failed) failItems(result.diagnostics);
    return result;
}

void Connection::ExecuteRows(const QString& commandText, RowSink& sink, long* recordsAffected) {
    runStatement(commandText, recordsAffected, [&] { return backend_->executeRows(commandText, sink, commandTimeout_); });
}

long Connection::BeginTrans() {
    requireOpen();
    traceStatement(QStringLiteral("BEGIN TRANSACTION"));
    callBackend([&] { backend_->beginTrans(isolationLevel_); });
    return ++transactionLevel_;
}

void Connection::CommitTrans() {
    requireOpen();
    traceStatement(QStringLiteral("COMMIT TRANSACTION"));
    callBackend([&] { backend_->commitTrans(); });
    if (transactionLevel_ > 0) --transactionLevel_;
}

void Connection::RollbackTrans() {
    requireOpen();
    traceStatement(QStringLiteral("ROLLBACK TRANSACTION"));
    callBackend([&] { backend_->rollbackTrans(); });
    if (transactionLevel_ > 0) --transactionLevel_;
}

std::shared_ptr<Recordset> Connection::OpenSchema(int queryType, const QVector<Variant>& restrictions) {
    requireOpen();
    ResultSet set;
    callBackend([&] { set = backend_->openSchema(queryType, restrictions); });
    std::vector<ResultSet> results;
    results.push_back(std::move(set));
    auto rs = std::make_shared<Recordset>();
    rs->attach(shared_from_this(), QString(), std::move(results), nullptr, adOpenStatic, adLockReadOnly);
    return rs;
}

QString Connection::DefaultDatabase() const {
    if (State() != adStateOpen) return QString();
    return backend_->defaultDatabase();
}

void Connection::setDefaultDatabase(const QString& name) {
    requireOpen();
    callBackend([&] { backend_->setDefaultDatabase(name); });
}

QString Connection::Provider() const {
    return backend_ ? backend_->providerName() : QString();
}

}  // namespace plat
