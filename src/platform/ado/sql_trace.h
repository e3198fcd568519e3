#pragma once
// The statement trace: one line per round trip to the database, for support.
//
// Switched on by the setting CRP_SQL_TRACE=FILE (or by SqlTrace::setFile, for
// a program that reads the file's name from its own configuration); off by
// default, and then a connection only reads one flag per statement.
//
// A line is tab-separated:
//   time (UTC, ISO 8601 with milliseconds)
//   program[pid]
//   server=... database=...      the connection's, never its login or password
//   ms=DURATION                  of the round trip, with three decimals
//   rows=N                       rows read (every result set of the batch)
//   affected=N                   records affected (-1 when the engine did not count)
//   the statement text as sent   after the Oracle translation where it applies;
//                                transaction commands and the connection's opening
//                                are lines too ("BEGIN TRANSACTION", "OPEN")
//   error=NUMBER NATIVE SQLSTATE DESCRIPTION    one field per error, in order
// In the statement and the descriptions, a backslash, tab, CR and LF are
// written as \\, \t, \r and \n, so a line is always one line.
//
// The file is opened for appending (O_APPEND) and every line is one write(),
// so several processes can share a file without mixing their lines. A file
// that cannot be opened is reported once on standard error; the program goes
// on without the trace.

#include "platform/ado/ado_errors.h"

#include <QString>
#include <QVector>
#include <atomic>
#include <chrono>

namespace plat {

class SqlTrace {
public:
    // True when lines are written. The first call reads CRP_SQL_TRACE.
    static bool on() {
        const int s = state_.load(std::memory_order_relaxed);
        return s > 0 || (s < 0 && initialise());
    }

    // Switches the trace to another file (empty: off). The environment
    // setting, when present, wins: setFile does nothing then, unless force.
    static void setFile(const QString& path, bool force = false);
    static QString file();

    // The "server=... database=..." field of a connection string.
    static QString describeConnection(const QString& connectionString);

    struct Line {
        std::chrono::system_clock::time_point start;
        double milliseconds = 0;
        QString connection;  // describeConnection's text
        QString statement;
        long rows = 0;
        long affected = -1;
        QVector<ErrorItem> errors;
    };
    static void write(const Line& line);

    // The text a line gives a statement or a description (see above).
    static QString escape(const QString& text);

private:
    static bool initialise();
    static std::atomic<int> state_;  // -1 not read yet, 0 off, 1 on
};

// Times one round trip for the trace: started by the caller when the trace is on.
class TraceClock {
public:
    TraceClock() : wall_(std::chrono::system_clock::now()), start_(std::chrono::steady_clock::now()) {}
    std::chrono::system_clock::time_point wall() const { return wall_; }
    double milliseconds() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::system_clock::time_point wall_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace plat
