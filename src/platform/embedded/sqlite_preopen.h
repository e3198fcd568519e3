#pragma once
// Opening an embedded database reads its whole schema before the first
// statement. A program that knows which file it is going to open can have
// that done beforehand on a worker thread while it does other start-up work
// (connecting to the display, building its window): PreopenDatabase starts
// it, and the backend that later opens the same file the same way takes
// the handle ready instead of opening the file again.

#include <QString>

struct sqlite3;

namespace plat::embedded {

// How long opening a file waits for another connection's lock (the
// connection time-out's usual 15 seconds).
inline constexpr int kOpenBusyMilliseconds = 15000;

// The absolute name of a database file as the backend opens it ("\" is
// read as "/", a relative name is taken from the current folder).
QString DatabaseFilePath(const QString& path);

// Starts opening `path` for reading and writing on a worker thread and
// reading its schema. A file already being opened beforehand is left alone.
void PreopenDatabase(const QString& path);

// The handle opened beforehand for the file `absolutePath` with the open
// flags `flags`, waiting for the worker while it is still busy; nullptr when
// none was started for that file and flags, when it failed, or when the file
// was replaced since. The caller then opens the file itself and reports
// what goes wrong. Each handle is handed out once; one never taken is
// closed when the program ends.
sqlite3* TakePreopenedDatabase(const QString& absolutePath, int flags);

}  // namespace plat::embedded
