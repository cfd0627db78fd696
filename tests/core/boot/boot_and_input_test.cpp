/*
 * Checks two things: how the boot scene's progress bar behaves until the next scene takes over,
 * and how touches become input events. The boot test steps the world frame by frame and samples
 * the bar's fill for as long as the image exists. The input tests script touches on a fake source,
 * step one frame at a time, and compare the text of what was raised in that frame. Event
 * subscriptions are static state shared between tests, so the input fixture resets them before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/boot/input_manager.hpp"
#include "core/boot/load_controller.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "engine/ui/graphic.hpp"

using namespace flowtest;
using Quarrix::EventManager;
using Quarrix::InputEvents;

class BootTest : public GameSceneTest {};

TEST_F(BootTest, BarStaysEmptyForASecondThenFollowsTheLoadUntilTheGameSceneReplacesIt) {
    world.Scenes().LoadScene(0);
    engine::Image* bar = world.Find("ProgressBar")->GetComponent<engine::Image>();
    // The raw pointer cannot tell whether the image still exists; this reference turns false once
    // it is destroyed.
    engine::Ref<engine::Image> barRef(bar);
    bar->SetFillAmount(0.7f);  // whatever the authored fill, the loader starts from empty
    world.Step(kDt);
    EXPECT_EQ(bar->FillAmount(), 0.f);

    Seconds(0.95f);
    EXPECT_EQ(bar->FillAmount(), 0.f);
    EXPECT_EQ(world.Scenes().ActiveSceneIndex(), 0);

    std::vector<float> fills;
    for (int f = 0; f < 200 && barRef; ++f) {
        world.Step(kDt);
        // Asked again after the step, because that very step may have removed the scene and the
        // bar with it.
        if (barRef) fills.push_back(barRef->FillAmount());
    }
    EXPECT_FALSE(barRef) << "the boot scene is gone";
    EXPECT_EQ(world.Scenes().ActiveSceneIndex(), 1);
    ASSERT_NE(Quarrix::GameManager::Instance(), nullptr);
    // Also guards the calls to back() below, which need a non-empty vector.
    ASSERT_GE(fills.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), 0.f);
    EXPECT_LE(fills.back(), 1.f);
}

namespace {
struct InputRecorder {
    std::vector<std::string> lines;
    void Start(engine::Vec3 p) { Add("start", p); }
    void Update(engine::Vec3 p) { Add("update", p); }
    void End(engine::Vec3 p) { Add("end", p); }
    void Add(const char* what, engine::Vec3 p) {
        // Coordinates are cut to whole numbers, so (100, 200, 0) on start gives "start 100,200,0".
        lines.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + "," +
                        std::to_string(static_cast<int>(p.z)));
    }
};

class InputManagerTest : public ::testing::Test {
protected:
    engine::World world;
    engine::ScriptedTouchSource touches;
    InputRecorder rec;

    void SetUp() override {
        EventManager::ResetForTests();
        world.AddSubsystem<engine::Input>().SetSource(&touches);
        world.CreateNode("InputManager")->AddComponent<Quarrix::InputManager>();
        EventManager::StartListening(InputEvents::Input_Start, &rec, &InputRecorder::Start);
        EventManager::StartListening(InputEvents::Input_Update, &rec, &InputRecorder::Update);
        EventManager::StartListening(InputEvents::Input_End, &rec, &InputRecorder::End);
    }
    void TearDown() override { EventManager::ResetForTests(); }
    // One frame; returns what it raised.
    std::vector<std::string> Frame() {
        // Cleared before the step, so the result holds this frame's events and none from earlier
        // ones.
        rec.lines.clear();
        world.Step(1.f / 60.f);
        return rec.lines;
    }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(InputManagerTest, TapHeldFingerAndRelease) {
    EXPECT_EQ(Frame(), Lines{});
    touches.Begin(0, {100.f, 200.f});
    EXPECT_EQ(Frame(), Lines{"start 100,200,0"});
    // Held still: the update repeats every frame at the same place.
    EXPECT_EQ(Frame(), Lines{"update 100,200,0"});
    EXPECT_EQ(Frame(), Lines{"update 100,200,0"});
    touches.Move(0, {120.f, 260.f});
    EXPECT_EQ(Frame(), Lines{"update 120,260,0"});
    // The finger lifts at a new place: that position arrives with the end, without an update
    // first.
    touches.End(0, {130.f, 270.f});
    EXPECT_EQ(Frame(), Lines{"end 130,270,0"});
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(InputManagerTest, OnlyTheFirstFingerCountsAndACancelEndsAtTheLastPosition) {
    touches.Begin(0, {10.f, 20.f});
    Frame();
    touches.Begin(1, {500.f, 600.f});
    EXPECT_EQ(Frame(), Lines{"update 10,20,0"});
    touches.Move(1, {550.f, 650.f});
    EXPECT_EQ(Frame(), Lines{"update 10,20,0"});
    touches.Move(0, {30.f, 40.f});
    // Lets the move be seen in its own frame, making 30,40 the last known position when the cancel
    // comes.
    Frame();
    touches.Cancel(0);
    EXPECT_EQ(Frame(), Lines{"end 30,40,0"});
}
