// Opens a static Recordset on every row of the benchmark table, ordered, and
// walks it to the end reading each value, so the peak memory of the process
// shows what a static recordset keeps. Prints the rows and text bytes read.
// Usage: recordset_static_peak DATABASE_FILE
#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"
#include "platform/core/runtime_error.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recordset_static_peak DATABASE_FILE\n");
        return 2;
    }
    try {
        auto cn = std::make_shared<plat::Connection>();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + QString::fromLocal8Bit(argv[1]));
        plat::Recordset rs;
        rs.Open(QStringLiteral("SELECT A, B, C, D, E FROM T ORDER BY B"), cn, plat::adOpenStatic, plat::adLockReadOnly);
        long long textBytes = 0;
        long rows = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++rows)
            for (int i = 0; i < 3; ++i) textBytes += rs.Fields(i).Value().toString().toUtf8().size();
        // Back to the start: everything read is still there.
        rs.MoveFirst();
        std::printf("rows %ld (RecordCount %ld), text bytes %lld, first %s\n", rows, rs.RecordCount(), textBytes,
                    qPrintable(rs.Fields(1).Value().toString()));
    } catch (const plat::RuntimeError& e) {
        std::fprintf(stderr, "error %ld: %s\n", static_cast<long>(e.Number()), qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
