#pragma once
// Sets (or unsets) an environment variable for a scope and restores it.

#include <QByteArray>
#include <QtGlobal>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value, bool unset = false)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (unset)
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    static ScopedEnv Unset(const char* name) { return ScopedEnv(name, QByteArray(), true); }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
