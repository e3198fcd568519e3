// A batch's variables: declared before use and once (checked before the
// batch runs, as the server compiles a batch), given values by DECLARE,
// SET and SELECT, converted to their declared types, and bound by name
// wherever a statement writes @name. They live as long as the batch.
#include "platform/embedded/sqlite_backend.h"

#include "platform/embedded/dialect_rewrites.h"
#include "platform/embedded/dialect_tokens.h"
#include "platform/embedded/sqlite_backend_internal.h"
#include "platform/embedded/sqlite_values.h"
#include "platform/embedded/sqlserver_errors.h"

#include <QSet>
#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace plat {

using namespace sqlserver;
using namespace embedded;

namespace {

constexpr long kVariableDeclaredTwice = 134;
constexpr long kVariableNotDeclared = 137;
constexpr long kTableVariableNotDeclared = 1087;

}  // namespace

bool SqliteBackend::checkVariables(const QVector<QVector<Token>>& statements, Batch& batch) {
    QSet<QString> declared;
    auto refuse = [&](long nativeError, const QString& text) {
        batch.add({ServerError(nativeError, text)}, true);
        return false;
    };
    for (const auto& statement : statements) {
        const int first = dialect::nextSignificant(statement, 0);
        if (first < 0) continue;
        const bool declares = statement[first].is("DECLARE");
        bool namePlace = declares;  // after DECLARE or a comma of its list
        int depth = 0;
        int previous = first;  // the significant token before
        for (int k = first + 1; k < statement.size(); ++k) {
            const Token& t = statement[k];
            if (!t.significant()) continue;
            if (t.isPunct('(')) ++depth;
            else if (t.isPunct(')')) --depth;
            if (declares && depth == 0 && t.isPunct(',')) {
                namePlace = true;
                previous = k;
                continue;
            }
            if (t.kind == Token::Word && dialect::isVariable(t)) {
                const QString name = t.text.toUpper();
                if (namePlace) {
                    if (declared.contains(name))
                        return refuse(kVariableDeclaredTwice,
                                      QStringLiteral("The variable name '%1' has already been declared. Variable names "
                                                     "must be unique within a query batch or stored procedure.")
                                          .arg(t.text));
                    declared.insert(name);
                } else if (!declared.contains(name)) {
                    // where a table goes it names a table variable
                    const Token& p = statement[previous];
                    if (p.is("FROM") || p.is("JOIN") || p.is("INTO") || p.is("UPDATE"))
                        return refuse(kTableVariableNotDeclared,
                                      QStringLiteral("Must declare the table variable \"%1\".").arg(t.text));
                    return refuse(kVariableNotDeclared, QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text));
                }
            }
            namePlace = false;
            previous = k;
        }
    }
    return true;
}

void SqliteBackend::bindParameters(sqlite3_stmt* stmt, Batch& batch) {
    const int parameters = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= parameters; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (name && name[0] == '@') {
            const QString variable = QString::fromUtf8(name);
            const auto found = batch.variables.constFind(variable.toUpper());
            if (found == batch.variables.constEnd())
                throwItem(kVariableNotDeclared, QStringLiteral("Must declare the scalar variable \"%1\".").arg(variable));
            bindValue(stmt, i, found->value);
            continue;
        }
        const int k = batch.paramIndex++;
        bindValue(stmt, i, k < batch.params->size() ? (*batch.params)[k] : Variant::null());
    }
}

void SqliteBackend::runVariables(const Rewritten& rw, Batch& batch) {
    if (rw.kind == StatementKind::Declare)
        for (const Rewritten::Variable& v : rw.variables)
            batch.variables.insert(v.name.toUpper(), BatchVariable{v.type, Variant::null()});
    if (rw.sql.isEmpty()) return;

    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    auto prepare = [&](const QByteArray& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            failLast(QStringLiteral("SELECT"));
        return Statement(stmt, sqlite3_finalize);
    };
    const Statement query = prepare(rw.sql.toUtf8());
    if (!query) return;
    bindParameters(query.get(), batch);
    // Each value is converted to its variable's type as CONVERT converts it.
    const Statement convert = prepare(QByteArrayLiteral("SELECT sqlsrv_convert(?1, ?2)"));
    QVector<QByteArray> types;
    for (const Rewritten::Variable& v : rw.variables) {
        const auto found = batch.variables.constFind(v.name.toUpper());
        if (found == batch.variables.constEnd())
            throwItem(kVariableNotDeclared, QStringLiteral("Must declare the scalar variable \"%1\".").arg(v.name));
        types << found->type.toUtf8();
    }
    QVector<Variant> values(rw.variables.size());
    qint64 rows = 0;
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        ++rows;
        for (qsizetype k = 0; k < rw.variables.size(); ++k) {
            const int column = rw.variables[k].column;
            if (column < 0) continue;
            sqlite3_reset(convert.get());
            sqlite3_bind_text(convert.get(), 1, types[k].constData(), static_cast<int>(types[k].size()), SQLITE_STATIC);
            sqlite3_bind_value(convert.get(), 2, sqlite3_column_value(query.get(), column));
            if (sqlite3_step(convert.get()) != SQLITE_ROW) failLast(QStringLiteral("SELECT"));
            values[k] = rawValue(convert.get(), 0);
        }
    }
    if (rc != SQLITE_DONE) failLast(QStringLiteral("SELECT"));
    rowCount_ = rows;
    if (rows == 0) return;  // no row: the variables keep their values
    for (qsizetype k = 0; k < rw.variables.size(); ++k)
        if (rw.variables[k].column >= 0) batch.variables[rw.variables[k].name.toUpper()].value = values[k];
}

}  // namespace plat
