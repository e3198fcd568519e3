#pragma once
// Small helpers shared by the test programs.

#include "platform/core/runtime_error.h"
#include "support/qstring_printer.h"

#include <functional>

namespace testsupport {

// Runs `f` and returns the number of the run-time error it raised (0 when none).
inline long raisedNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const plat::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace testsupport
