/*
 * Checks the run-once guards a component puts around its awake and start set-up. The set-up
 * function reports success by its return value, and only success closes the guard; a reset opens
 * it again. Counters in the lambdas show how often each set-up really ran.
 */
#include <gtest/gtest.h>

#include "core/util/init_component.hpp"

using Quarrix::InitComponent;

TEST(InitComponentTest, FailingSetupRunsAgainUntilItSucceedsThenNeverUntilReset) {
    InitComponent init;
    int runs = 0;
    bool succeed = false;
    auto setup = [&] {
        ++runs;
        return succeed;
    };
    // Both calls run the set-up because it returns false, which leaves the guard open for another
    // try.
    init.AwakeInit(setup);
    init.AwakeInit(setup);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(init.IsAwakeInit());
    succeed = true;
    init.AwakeInit(setup);
    init.AwakeInit(setup);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(init.IsAwakeInit());
    init.ResetInit();
    EXPECT_FALSE(init.IsAwakeInit());
    init.AwakeInit(setup);
    EXPECT_EQ(runs, 4);
}

TEST(InitComponentTest, AwakeAndStartGuardsAreSeparateAndResetClearsBoth) {
    InitComponent init;
    int awakeRuns = 0;
    int startRuns = 0;
    // The comma expression counts the run and then returns true, so the first call already closes
    // the guard.
    init.AwakeInit([&] { return ++awakeRuns, true; });
    EXPECT_FALSE(init.IsStartInit());
    init.StartInit([&] { return ++startRuns, true; });
    init.StartInit([&] { return ++startRuns, true; });
    EXPECT_EQ(awakeRuns, 1);
    EXPECT_EQ(startRuns, 1);
    EXPECT_TRUE(init.IsAwakeInit());
    EXPECT_TRUE(init.IsStartInit());
    init.ResetInit();
    EXPECT_FALSE(init.IsAwakeInit());
    EXPECT_FALSE(init.IsStartInit());
}

// A set-up that calls one of its component's guarded operations must not start itself over.
TEST(InitComponentTest, CallFromInsideTheRunningSetupDoesNothing) {
    InitComponent init;
    int runs = 0;
    // Declared as std::function rather than auto because the lambda passes itself by name.
    std::function<bool()> setup = [&] {
        ++runs;
        // Without protection against re-entry this call would recurse without end, as the guard is
        // not yet closed.
        init.AwakeInit(setup);
        return true;
    };
    init.AwakeInit(setup);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(init.IsAwakeInit());
}

TEST(InitComponentTest, EmptySetupIsIgnored) {
    InitComponent init;
    init.AwakeInit(nullptr);
    EXPECT_FALSE(init.IsAwakeInit());
}
