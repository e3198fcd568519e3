#include "platform/core/step_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Three steps; the second fails the first `failures` times it runs.
struct Procedure {
    int failures = 1;
    std::string trace;
    std::vector<plat::Step> steps() {
        return {
            [this] { trace += 'a'; },
            [this] {
                trace += 'b';
                if (failures-- > 0) throw plat::RuntimeError(3709, "Conexion cerrada", "ADODB.Connection");
            },
            [this] { trace += 'c'; },
        };
    }
};

}  // namespace

TEST(RunSteps, WithoutHandlerAFailingStepIsSkipped) {
    Procedure p;
    EXPECT_TRUE(plat::RunSteps(p.steps()));
    EXPECT_EQ(p.trace, "abc");
}

TEST(RunSteps, TheAnswerDecides) {
    struct Case {
        int answer;
        bool result;
        std::string trace;
    };
    const Case cases[] = {
        {plat::AnswerRetry, true, "abbc"},   // the failed step runs again, then succeeds
        {plat::AnswerContinue, true, "abc"}, // next step
        {3, false, "ab"},                    // abort leaves
        {2, false, "ab"},
        {0, false, "ab"},
    };
    for (const Case& c : cases) {
        Procedure p;
        int asked = 0;
        const bool result = plat::RunSteps(p.steps(), [&](const plat::RuntimeError& e) {
            ++asked;
            EXPECT_EQ(e.Number(), 3709);
            EXPECT_EQ(e.Description(), "Conexion cerrada");
            EXPECT_EQ(e.Source(), "ADODB.Connection");
            return c.answer;
        });
        EXPECT_EQ(result, c.result) << c.answer;
        EXPECT_EQ(p.trace, c.trace) << c.answer;
        EXPECT_EQ(asked, 1) << c.answer;
    }
}

TEST(RunSteps, RetryRepeatsUntilTheStepSucceeds) {
    Procedure p;
    p.failures = 3;
    int asked = 0;
    EXPECT_TRUE(plat::RunSteps(p.steps(), [&](const plat::RuntimeError&) { return ++asked, plat::AnswerRetry; }));
    EXPECT_EQ(p.trace, "abbbbc");
    EXPECT_EQ(asked, 3);
}

TEST(RunSteps, EndProcedureStopsNormally) {
    std::string trace;
    const bool result = plat::RunSteps({[&] { trace += 'a'; }, [&] { throw plat::EndProcedure{}; }, [&] { trace += 'c'; }},
                                       [](const plat::RuntimeError&) { return plat::AnswerContinue; });
    EXPECT_TRUE(result);
    EXPECT_EQ(trace, "a");
}

TEST(RunSteps, OtherExceptionsBecomeRuntimeError5) {
    long number = 0;
    QString description;
    const auto handler = [&](const plat::RuntimeError& e) {
        number = e.Number();
        description = e.Description();
        return plat::AnswerContinue;
    };
    std::string trace;
    EXPECT_TRUE(plat::RunSteps({[] { throw std::out_of_range("indice fuera"); }, [&] { trace += 'b'; }}, handler));
    EXPECT_EQ(number, plat::err::InvalidProcedureCall);
    EXPECT_EQ(description, "indice fuera");
    EXPECT_EQ(trace, "b");

    number = 0;
    EXPECT_TRUE(plat::RunSteps({[] { throw 42; }, [&] { trace += 'c'; }}, handler));
    EXPECT_EQ(number, plat::err::InvalidProcedureCall);
    EXPECT_EQ(trace, "bc");
}

TEST(RunSteps, EmptyProcedureSucceeds) {
    EXPECT_TRUE(plat::RunSteps({}));
}
