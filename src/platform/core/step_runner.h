#pragma once
// The one way procedures handle their failures: steps run in order; a step
// that raises either is skipped silently, or is put to a handler (an operator
// dialog) whose answer retries the step (4), continues with the next one (5)
// or leaves the procedure (any other answer).

#include "platform/core/runtime_error.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace plat {

using Step = std::function<void()>;
// Receives the failure of a step and returns the operator's answer.
using StepHandler = std::function<int(const RuntimeError&)>;

inline constexpr int AnswerRetry = 4;
inline constexpr int AnswerContinue = 5;

// A step throws EndProcedure to end its procedure normally (the remaining
// steps are not run; RunSteps returns true).
struct EndProcedure {};

// Runs the steps. Without a handler a failing step is skipped. With a handler
// its answer decides. Returns false when the procedure was left on an answer,
// true when every step ran (or a step ended the procedure normally).
// Exceptions other than RuntimeError are turned into RuntimeError 5 with the
// exception's text, so nothing escapes a procedure unhandled.
bool RunSteps(const std::vector<Step>& steps, const StepHandler& handler = nullptr);

}  // namespace plat
