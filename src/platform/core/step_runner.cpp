#include "platform/core/step_runner.h"

#include <exception>
#include <optional>

namespace plat {

bool RunSteps(const std::vector<Step>& steps, const StepHandler& handler) {
    for (std::size_t i = 0; i < steps.size();) {
        std::optional<RuntimeError> failure;
        try {
            steps[i]();
            ++i;
            continue;
        } catch (const EndProcedure&) {
            return true;
        } catch (const RuntimeError& e) {
            failure = e;
        } catch (const std::exception& e) {
            failure.emplace(err::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            failure.emplace(err::InvalidProcedureCall, standardDescription(err::InvalidProcedureCall));
        }
        if (!handler) {
            ++i;
            continue;
        }
        const int answer = handler(*failure);
        if (answer == AnswerRetry) continue;
        if (answer == AnswerContinue) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace plat
