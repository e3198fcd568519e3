#pragma once
// A throw-away embedded database with the suite's schema
// (schema/suite_schema.sql), for tests of every subsystem.
//
//     QTemporaryDir dir;
//     const QString path = testsupport::CreateSuiteDatabase(dir.path());
//     auto cn = testsupport::OpenSuiteConnection(path);          // open plat::Connection
//     cn->Execute("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')");
//
// The statistics database is made the same way under its own name:
//     testsupport::CreateSuiteDatabase(dir.path(), "ED_GKRWLDRFBMCZ.db");

#include <QString>
#include <memory>

namespace plat {
class Connection;
}

namespace testsupport {

// Path of the schema script in the source tree.
QString SuiteSchemaPath();

// Creates `fileName` in `folder` (replacing a file of that name) and runs
// the schema script on it. Returns the file's path. Throws
// std::runtime_error with the database's message when the script fails.
QString CreateSuiteDatabase(const QString& folder, const QString& fileName = QStringLiteral("suite.db"));

// "Provider=SQLite;Data Source=PATH;User Id=LOGIN;"
QString SuiteConnectionString(const QString& path, const QString& login = QStringLiteral("sa"));

// An open connection on the file.
std::shared_ptr<plat::Connection> OpenSuiteConnection(const QString& path, const QString& login = QStringLiteral("sa"));

}  // namespace testsupport
