/*
 * Checks how routines, coroutines started on a component, move forward as the World is stepped:
 * when they resume from waits on seconds or frames, how they nest, and what ends them. Waits
 * follow the World's scaled time, so the tests drive them by calling Step or Run with fixed
 * deltas. The fixture supplies a live host node, and its Ticker notes the frame number of each
 * wake-up in frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.hpp"

using namespace engine;

namespace {
struct Host : Component {};

class Routines : public ::testing::Test {
protected:
    World world;
    Node* node = world.CreateNode("host");
    Host* host = node->AddComponent<Host>();
    std::vector<std::uint64_t> frames;  // frame numbers at which a routine stepped

    Routine Ticker(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds{seconds};
            frames.push_back(world.time.frameCount);
        }
    }
};
}  // namespace

TEST_F(Routines, StartRunsAtOnceUpToTheFirstWait) {
    int steps = 0;
    // The coroutine reads its captures through this lambda object, so the lambda must stay in
    // scope while the routine can still resume.
    auto body = [&]() -> Routine {
        ++steps;
        co_await WaitFrame{};
        ++steps;
    };
    auto h = host->StartRoutine(body());
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(h.IsRunning());
    world.Step(1 / 60.f);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, WaitSecondsWakesOnTheFrameTheTimeIsReached) {
    world.Step(1 / 60.f);  // frame 1: start within a frame, as components do
    host->StartRoutine(Ticker(1.f, 2));
    world.Run(130, 1 / 60.f);
    // Started in frame 1, with 60 frames to a second, the first wait ends in frame 61 and the
    // second, begun there, in frame 121.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{61, 121}));
}

TEST_F(Routines, TimeScaleZeroPausesThemAndFrameWaitsToo) {
    int perFrame = 0;
    auto loop = [&]() -> Routine {
        for (;;) {
            ++perFrame;
            co_await WaitFrame{};
        }
    };
    host->StartRoutine(Ticker(0.5f, 1));
    host->StartRoutine(loop());
    world.time.timeScale = 0.f;
    world.Run(100, 0.1f);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(perFrame, 1);
    world.time.timeScale = 1.f;
    // Five steps make up the 0.5 seconds Ticker waits for, and add five passes to the one the loop
    // made when it was started, giving 6.
    world.Run(5, 0.1f);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(perFrame, 6);
}

TEST_F(Routines, NestedAwaitRunsTheInnerRoutineToItsEnd) {
    std::vector<int> order;
    auto inner = [&]() -> Routine {
        order.push_back(1);
        co_await WaitSeconds{0.2f};
        order.push_back(2);
    };
    auto outer = [&]() -> Routine {
        order.push_back(0);
        co_await inner();
        order.push_back(3);
        co_await WaitFrame{};
        order.push_back(4);
    };
    host->StartRoutine(outer());
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    world.Run(2, 0.1f);
    // The inner wait ends in the second step, and the outer routine goes on to 3 in that same
    // frame.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    world.Step(0.1f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerStopsThem) {
    host->StartRoutine(Ticker(0.1f, 100));
    world.Run(3, 0.1f);
    EXPECT_EQ(frames.size(), 3u);
    node->SetActive(false);
    world.Run(3, 0.1f);
    node->SetActive(true);  // not resumed by reactivation
    world.Run(3, 0.1f);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(world.LiveRoutineCount(), 0u);

    host->StartRoutine(Ticker(0.1f, 100));
    world.Destroy(node);
    world.Run(3, 0.1f);
    EXPECT_EQ(frames.size(), 4u);  // it still runs in the frame of the destruction, then never
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}

TEST_F(Routines, ARoutineThatStopsItsOwnerEndsAtItsNextWait) {
    int after = 0;
    auto self = [&]() -> Routine {
        co_await WaitFrame{};
        host->StopAllRoutines();
        ++after;  // still runs to the next wait
        co_await WaitFrame{};
        ++after;
    };
    host->StartRoutine(self());
    world.Run(3, 0.1f);
    EXPECT_EQ(after, 1);
}

TEST_F(Routines, CannotStartOnAnInactiveNode) {
    node->SetActive(false);
    auto h = host->StartRoutine(Ticker(0.1f, 1));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world.LiveRoutineCount(), 0u);
}
