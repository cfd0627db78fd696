// A controller playing the runner's verbs between frames, as a script would, and the script player
// taking commands while it plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/runner/runner.hpp"
#include "engine/runner/script.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

// What one call of the controller saw. The touches are held by value, so later frames cannot
// change what was noted.
struct Seen {
    std::uint64_t frame = 0;
    bool busy = false;
    std::vector<engine::Touch> touches;
};

}  // namespace

TEST(RunnerControl, ACommandStartsInTheFrameItIsPlayedAndKeepsThePlayerBusyToItsLastTouch) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::vector<Seen> seen;
    engine::RunnerGame game;
    // The controller is first called at frame count 0, before any frame has run. The tap played at
    // count 2 therefore goes down in frame 3 and up in frame 4, and the calls at counts 3 and 4
    // see each of them just delivered.
    game.controller = [&seen](engine::World& world, engine::RunnerControl& control) {
        const engine::Input* input = world.GetSubsystem<engine::Input>();
        seen.push_back({world.time.frameCount, control.Busy(), input->Touches()});
        if (world.time.frameCount == 2) {
            EXPECT_EQ(control.Play("tap 10 20"), "");
        }
        if (world.time.frameCount == 6) control.Stop();
    };
    engine::RunnerOptions options;
    options.dataDir = folder.File("data");
    // Only a ceiling: Stop at count 6 ends the run long before it, leaving the seven calls 0 to 6.
    options.frames = 100;
    ASSERT_EQ(engine::RunSession(options, game), engine::kExitOk);
    // An ASSERT, because the lines below index into seen.
    ASSERT_EQ(seen.size(), 7u) << "the run stops before the frame after the stop";
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].frame, i);
    ASSERT_EQ(seen[3].touches.size(), 1u);
    EXPECT_EQ(seen[3].touches[0].phase, engine::TouchPhase::Began) << "the third frame has the touch down";
    EXPECT_EQ(seen[3].touches[0].position, engine::Vec2(10.f, 20.f));
    EXPECT_TRUE(seen[3].busy);
    ASSERT_EQ(seen[4].touches.size(), 1u);
    EXPECT_EQ(seen[4].touches[0].phase, engine::TouchPhase::Ended);
    EXPECT_FALSE(seen[4].busy) << "free for the next touch once the last one is delivered";
    EXPECT_TRUE(seen[5].touches.empty());
}

TEST(RunnerControl, ABadCommandIsRefusedWithTheScriptsMessageAndPlaysNothing) {
    engine::World world;
    engine::ScriptedTouchSource touches;
    engine::ScriptVerbs verbs;
    engine::ScriptPlayer player({}, verbs, touches);
    engine::RunnerControl control(player, verbs);
    // One case for each way to fail: a number that is not accepted, an unknown verb, too few
    // arguments (drag needs five, four are given) and a blank command. The usage message still
    // says "at T" although a controller gives no time.
    const std::pair<std::string, std::string> cases[] = {
        {"tap 1e6 1", "X of tap must be a number from -100000 to 100000, found '1e6'"},
        {"fly 1 2", "unknown command 'fly'"},
        {"drag 0 0 1 1", "usage: at T drag X1 Y1 X2 Y2 D"},
        {"   ", "expected a command, found nothing"},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(command);
        EXPECT_EQ(control.Play(command), message);
        // Still not busy, so the refused command left nothing waiting in the player.
        EXPECT_FALSE(control.Busy());
    }
}

// A game verb that cannot be carried out stops the run (exit code 3), named after the controller
// rather than a script line.
TEST(RunnerControl, AVerbThatFailsStopsTheRunUnderTheControllersName) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    engine::RunnerGame game;
    game.verbs["poke"] = engine::ScriptVerb{"poke", {}, [](engine::World&, const engine::ScriptArgs&) {
                                                engine::VerbResult r;
                                                r.error = "poke: nothing to poke";
                                                return r;
                                            }};
    game.controllerName = "bot";
    game.controller = [](engine::World& world, engine::RunnerControl& control) {
        if (world.time.frameCount == 3) {
            // Play accepts the command because it is well formed. The verb fails only when it is
            // carried out, and that failure reaches the run's exit code, not this return value.
            EXPECT_EQ(control.Play("poke"), "");
        }
    };
    engine::RunnerOptions options;
    options.dataDir = folder.File("data");
    options.reportPath = folder.File("report.json");
    options.frames = 100;
    ::testing::internal::CaptureStderr();
    // EXPECT and not ASSERT: leaving here would skip the call below that ends the capture of
    // stderr.
    EXPECT_EQ(engine::RunSession(options, game), engine::kExitScriptStep);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "bot: poke: nothing to poke\n");
}

TEST(ScriptPlayer, CommandsAppendedWhilePlayingTakeTheirPlaceInTime) {
    engine::World world;
    engine::ScriptedTouchSource touches;
    engine::ScriptVerbs verbs;
    engine::ScriptParseResult script = engine::ParseScript("at 0.1 touch began 1 1\nat 0.3 touch began 3 3\n", verbs);
    ASSERT_EQ(script.error, "");
    engine::ScriptPlayer player(std::move(script.commands), verbs, touches);
    // The command text carries no time, so it is set by hand after parsing. An ASSERT in here
    // leaves only the lambda, not the test.
    auto append = [&](double time, const char* command) {
        engine::ScriptCommand c;
        ASSERT_EQ(engine::ParseScriptCommand(command, verbs, c), "");
        c.time = time;
        player.Append(std::move(c));
    };
    append(0.2, "touch began 2 2");
    append(0.3, "touch moved 4 4");  // after the script's command of the same time
    std::vector<std::pair<engine::TouchPhase, float>> played;
    std::vector<engine::Touch> polled;
    for (int f = 1; f <= 5; ++f) {
        // Frame f is played at time 0.1 * f, so each frame takes the commands that have come due
        // by then.
        ASSERT_TRUE(player.BeforeFrame(world, 0.1 * f, 0.1f));
        touches.Poll(polled);
        for (const engine::Touch& t : polled) played.emplace_back(t.phase, t.position.x);
        if (f == 4) {
            EXPECT_TRUE(player.Finished());
            append(0.5, "touch ended 5 5");  // a finished player takes more
            EXPECT_FALSE(player.Finished());
        }
    }
    // One entry per frame. In frame 3 both commands of time 0.3 are due and the poll shows a
    // single touch, Moved at 4, so the appended one was applied last. Frame 4 has no command and
    // the finger is Stationary there; frame 5 plays the command appended after the player had
    // finished.
    const std::vector<std::pair<engine::TouchPhase, float>> expected = {
        {engine::TouchPhase::Began, 1.f}, {engine::TouchPhase::Began, 2.f}, {engine::TouchPhase::Moved, 4.f},
        {engine::TouchPhase::Stationary, 4.f}, {engine::TouchPhase::Ended, 5.f}};
    EXPECT_EQ(played, expected);
}
