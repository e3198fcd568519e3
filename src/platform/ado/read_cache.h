#pragma once
// A read cache for a short, well-defined stretch of a program (the start-up:
// from the main window's load to its first idle moment). While a ReadCache
// object lives, a connection sends a plain read (a SELECT that writes
// nothing, opened forward-only and read-only, or run through Execute) once:
// the same text again, on the same connection, gets the rows the first one
// read, without a round trip. Any other statement on any connection (a
// write, a transaction command, a statement that is not a plain read) drops
// every kept read, so what a program reads after its own write is always the
// database's answer. When the last ReadCache ends, the kept reads are dropped.
//
// Another program may change a row between two identical reads of the
// stretch; the second one then answers as if it had been sent a moment
// earlier, together with the first. The stretch is kept short for that.

#include <QString>
#include <atomic>

namespace plat {

class ReadCache {
public:
    ReadCache();
    ~ReadCache();
    ReadCache(const ReadCache&) = delete;
    ReadCache& operator=(const ReadCache&) = delete;

    static bool active() { return depth_.load(std::memory_order_relaxed) > 0; }
    // Changes whenever the kept reads stop being valid.
    static unsigned generation() { return generation_.load(std::memory_order_relaxed); }
    static void invalidate() { generation_.fetch_add(1, std::memory_order_relaxed); }

    // A statement the cache may keep: one SELECT that neither writes nor
    // asks for something that changes from one call to the next (the time,
    // a new identifier, a random number).
    static bool cacheable(const QString& sql);

private:
    static std::atomic<int> depth_;
    static std::atomic<unsigned> generation_;
};

}  // namespace plat
