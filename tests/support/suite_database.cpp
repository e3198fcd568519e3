#include "support/suite_database.h"

#include "platform/ado/ado_connection.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"
#include "platform/embedded/sqlserver_dialect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace testsupport {

QString SuiteSchemaPath() {
    return QStringLiteral(CRP_SUITE_SCHEMA);
}

QString SuiteConnectionString(const QString& path, const QString& login) {
    return QStringLiteral("Provider=SQLite;Data Source=%1;User Id=%2;")
        .arg(plat::ConnectionString::quoteValue(path), plat::ConnectionString::quoteValue(login));
}

std::shared_ptr<plat::Connection> OpenSuiteConnection(const QString& path, const QString& login) {
    auto connection = std::make_shared<plat::Connection>();
    connection->Open(SuiteConnectionString(path, login));
    return connection;
}

namespace {

QString buildDatabase(const QString& path) {
    QFile script(SuiteSchemaPath());
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + SuiteSchemaPath().toStdString());
    const QString text = QString::fromUtf8(script.readAll());
    auto connection = std::make_shared<plat::Connection>();
    connection->Open(SuiteConnectionString(path) + QStringLiteral("Mode=Create;"));
    // A throw-away template: no need to wait for the disk after each statement.
    connection->Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    for (const QString& batch : plat::sqlserver::SplitScriptOnGo(text)) {
        try {
            connection->Execute(batch);
        } catch (const plat::RuntimeError& e) {
            throw std::runtime_error(("suite schema: " + e.Description() + "\n" + batch).toStdString());
        }
    }
    connection->Close();
    return path;
}

}  // namespace

QString CreateSuiteDatabase(const QString& folder, const QString& fileName) {
    // The script runs once per process; every database is a copy of that one.
    static QTemporaryDir templateDir;
    static const QString templatePath = buildDatabase(templateDir.filePath(QStringLiteral("template.db")));
    const QString path = QDir(folder).filePath(fileName);
    QFile::remove(path);
    if (!QFile::copy(templatePath, path)) throw std::runtime_error("cannot write " + path.toStdString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
}

}  // namespace testsupport
