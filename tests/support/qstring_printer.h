#pragma once
// Failure messages show QString values as their text instead of raw bytes.
// Every test translation unit gets this header (tests/CMakeLists.txt
// force-includes it), so all of them print QStrings the same way.

#include <QString>

#include <ostream>

// In QString's namespace (the global one), where gtest's printer finds it.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
