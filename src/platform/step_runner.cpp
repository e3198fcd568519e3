#include "platform/step_runner.h"

#include <exception>

namespace plat {

bool RunSteps(const std::vector<Step>& steps, const StepHandler& handler) {
    for (std::size_t i = 0; i < steps.size();) {
        try {
            steps[i]();
            ++i;
            continue;
        } catch (const EndProcedure&) {
            return true;
        } catch (const RuntimeError& e) {
            if (!handler) { ++i; continue; }
            const int answer = handler(e);
            if (answer == AnswerRetry) continue;
            if (answer == AnswerContinue) { ++i; continue; }
            return false;
        } catch (const std::exception& e) {
            const RuntimeError failure(err::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
            if (!handler) { ++i; continue; }
            const int answer = handler(failure);
            if (answer == AnswerRetry) continue;
            if (answer == AnswerContinue) { ++i; continue; }
            return false;
        }
    }
    return true;
}

}  // namespace plat
