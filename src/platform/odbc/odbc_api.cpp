#include "platform/odbc/odbc_api.h"

#include <dlfcn.h>

namespace plat {

namespace {

struct DriverManager {
    void* library = nullptr;
    QString failure;
};

// Loaded once, by the first connection that needs it, and kept for the
// rest of the program (drivers it loads stay in use).
const DriverManager& Loaded() {
    static const DriverManager manager = [] {
        DriverManager m;
        for (const char* name : {"libodbc.so.2", "libodbc.so"}) {
            m.library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (m.library) return m;
        }
        const char* error = dlerror();
        m.failure = QStringLiteral("The ODBC driver manager (libodbc.so.2) could not be loaded: %1")
                        .arg(QString::fromLocal8Bit(error ? error : "unknown error"));
        return m;
    }();
    return manager;
}

}  // namespace

void* odbc_api::Function(const char* name) {
    const DriverManager& m = Loaded();
    return m.library ? dlsym(m.library, name) : nullptr;
}

QString OdbcDriverManagerFailure() { return Loaded().failure; }

}  // namespace plat
