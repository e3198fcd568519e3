#pragma once
// The integrity check of an embedded database file. It runs SQLite's own
// check through the program's connection, because the suite's tables compare
// text through a collation that only the program's database layer registers:
// the sqlite3 console cannot check these files.

#include <QString>
#include <QStringList>
#include <optional>

namespace plat { class Connection; }

namespace presets {

// The problems SQLite finds in the connection's database file (empty: the
// file is sound). nullopt with the reason in `motivo` when the check cannot
// run, for example on a server connection, which has no file to check.
std::optional<QStringList> RevisaIntegridad(plat::Connection& cn, QString& motivo);

}  // namespace presets
