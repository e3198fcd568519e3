#pragma once
// Looking at and changing a suite database in tests, past the code under test.
//
//     auto cn = testsupport::OpenSuiteConnection(path);
//     EXPECT_EQ(testsupport::Filas(*cn, "SELECT CLAVE, NOMBRE FROM TA_MENU ORDER BY CLAVE"),
//               (QStringList{"D75|Caja y Bancos", "D7520|<NULL>"}));

#include <QString>
#include <QStringList>

namespace plat {
class Connection;
class Recordset;
}  // namespace plat

namespace testsupport {

// The values of the recordset's current row as texts (Null as "<NULL>").
QStringList ValoresFila(plat::Recordset& rs);

// Every row of a query, each row's values joined by "|" (Null as "<NULL>").
QStringList Filas(plat::Connection& cn, const QString& sql);

// Runs statements on the file straight through SQLite, past the SQL Server
// dialect (for example a trigger that makes the database refuse a
// statement). Returns SQLite's message, empty when they ran.
QString EjecutaSqlite(const QString& ruta, const QString& sql);

}  // namespace testsupport
