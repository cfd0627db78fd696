// The player's pause and the front ends' away reasons: what a frame runs while the world is held.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/stepping.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"

using namespace engine;

namespace {

// Counts what the world runs of it.
struct Counts {
    int starts = 0, updates = 0, lates = 0, routineSteps = 0;
    float movedBy = 0.f;
};
// Counts is a base so that a test can copy the tallies alone out of a live component and compare
// them later.
class Ticker : public Component, public Counts {
public:

protected:
    void Start() override {
        ++starts;
        StartRoutine(Count());
    }
    void Update() override {
        ++updates;
        movedBy += GetWorld().time.deltaTime;
    }
    void LateUpdate() override { ++lates; }

private:
    Routine Count() {
        for (;;) {
            ++routineSteps;
            // Gives control back once per pass; without it the endless loop would never return.
            co_await WaitFrame{};
        }
    }
};

}  // namespace

TEST(Stepping, APausedFrameRunsTheInterfaceAloneAndNoGameTimePasses) {
    World world;
    Ticker* t = world.CreateNode("ticker")->AddComponent<Ticker>();
    world.Run(3, 0.1f);
    const Counts before = *t;
    const double gameTime = world.time.time, realTime = world.time.unscaledTime;
    const std::uint64_t frames = world.time.frameCount;

    world.stepping.Hold(HoldReason::Player, true);
    // Five frames of 0.1 s make the 0.5 s of unscaled time and the five counted frames expected
    // below.
    for (int i = 0; i < 5; ++i) world.StepFrame(0.1f);
    EXPECT_EQ(t->updates, before.updates);
    EXPECT_EQ(t->lates, before.lates);
    EXPECT_EQ(t->routineSteps, before.routineSteps) << "routines wait";
    EXPECT_FLOAT_EQ(t->movedBy, before.movedBy);
    EXPECT_DOUBLE_EQ(world.time.time, gameTime) << "no game time passes";
    EXPECT_NEAR(world.time.unscaledTime, realTime + 0.5, 1e-6) << "real time does";
    EXPECT_EQ(world.time.frameCount, frames + 5);

    // What the interface shows while paused comes alive, and a destruction asked for is done.
    Ticker* shown = world.CreateNode("panel")->AddComponent<Ticker>();
    Node* gone = world.CreateNode("gone");
    world.Destroy(gone);
    // The reference is made after the Destroy call, which leaves the node in place for now; it
    // reads false once the node is gone.
    Ref<Node> goneRef(gone);
    world.StepFrame(0.1f);
    EXPECT_EQ(shown->starts, 1);
    EXPECT_EQ(shown->updates, 0);
    EXPECT_FALSE(goneRef) << "destroyed at the paused frame's end";

    world.stepping.Hold(HoldReason::Player, false);
    // One update and 0.1 s follow, though six frames passed while held: the missed ones are not
    // made up.
    world.StepFrame(0.1f);
    EXPECT_EQ(t->updates, before.updates + 1) << "the game goes on where it stood";
    EXPECT_NEAR(world.time.time, gameTime + 0.1, 1e-6);
}

TEST(Stepping, ThePausedInterfaceStillTakesTheFrameTouches) {
    World world;
    ScriptedTouchSource touches;
    Input& input = world.AddSubsystem<Input>();
    input.SetSource(&touches);
    world.stepping.Hold(HoldReason::Player, true);
    // The touch is scripted before the frame, and the step has to pull it from the source for the
    // count to become 1.
    touches.Begin(0, {10.f, 10.f});
    world.StepFrame(1.f / 60.f);
    ASSERT_EQ(input.TouchCount(), 1) << "the input phase ran";
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
}

TEST(Stepping, ReasonsAreKeptApartAndEveryChangeIsHeardOnce) {
    Stepping s;
    std::vector<std::pair<HoldReason, bool>> heard;
    s.AddListener([&](HoldReason r, bool held) { heard.emplace_back(r, held); });
    struct Step {
        HoldReason reason;
        bool held;
        // changed is what Hold returns, true only when that reason's own state flips; away and
        // paused are read after the step.
        bool changed, away, paused;
    };
    // Letting FocusLost go leaves Away true because Minimised still holds it; letting the last
    // away reason go clears it.
    const Step steps[] = {
        {HoldReason::Player, true, true, false, true},
        {HoldReason::Player, true, false, false, true},  // already held: nothing heard
        {HoldReason::FocusLost, true, true, true, true},
        {HoldReason::Player, false, true, true, false},  // resumed, but still away
        {HoldReason::Minimised, true, true, true, false},
        {HoldReason::FocusLost, false, true, true, false},
        {HoldReason::Minimised, false, true, false, false},
    };
    std::size_t changes = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(ToString(st.reason)) + (st.held ? " held" : " let go"));
        EXPECT_EQ(s.Hold(st.reason, st.held), st.changed);
        // Adds 1 for each real change, so after all seven rows the listener has been called six
        // times.
        changes += st.changed;
        EXPECT_EQ(s.Away(), st.away);
        EXPECT_EQ(s.PausedByPlayer(), st.paused);
        // Stops the test on a mismatch, since back() below needs a list that is not empty.
        ASSERT_EQ(heard.size(), changes);
        if (st.changed) {
            EXPECT_EQ(heard.back(), std::make_pair(st.reason, st.held));
        }
    }
}
