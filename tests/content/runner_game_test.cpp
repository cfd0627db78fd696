#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

class RunnerGameTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;

    void SetUp() override { Quarrix::EventManager::ResetForTests(); }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    struct Run {
        int exit = -1;
        nlohmann::ordered_json report;
    };
    Run Play(double seconds, const std::string& script = "", const std::string& dataName = "data") {
        engine::RunnerOptions options;
        options.seconds = seconds;
        options.dataDir = folder.File(dataName);
        options.reportPath = folder.File("report.json");
        if (!script.empty()) {
            options.scriptPath = folder.File("play.txt");
            std::ofstream(*options.scriptPath) << script;
        }
        engine::RunnerGame game = roadsiege::MakeGame();
        Run run;
        run.exit = engine::RunHeadless(options, game);
        Quarrix::EventManager::ResetForTests();
        std::ifstream in(*options.reportPath);
        if (in) run.report = nlohmann::ordered_json::parse(in, nullptr, false);
        return run;
    }
};

}  // namespace

TEST_F(RunnerGameTest, FreshDataFolderBootsIntoLevelZeroAndLeavesTheDefaultRecord) {
    ASSERT_TRUE(folder.Ok());
    const Run run = Play(5.0);
    ASSERT_EQ(run.exit, 0);
    const auto& r = run.report;
    EXPECT_EQ(r["level"], nlohmann::ordered_json::parse(R"({"index":0,"template":0,"state":"Start"})"));
    EXPECT_EQ(r["money"], 500);
    EXPECT_EQ(r["screens"], nlohmann::ordered_json::parse(R"(["GamePlayScreen"])"));
    ASSERT_TRUE(r["save"].is_object());
    EXPECT_EQ(r["save"]["LevelNumber"], 0);
    EXPECT_EQ(r["save"].dump(), r["store"]["Brakkenfold"].get<std::string>()) << "the save section is the stored text, parsed";
}

TEST_F(RunnerGameTest, SecondRunContinuesFromTheSameRecordAndRunsAreReproducible) {
    const Run first = Play(3.0);
    const Run second = Play(3.0);
    ASSERT_EQ(first.exit, 0);
    ASSERT_EQ(second.exit, 0);
    EXPECT_EQ(first.report.dump(), second.report.dump());
}

TEST_F(RunnerGameTest, PressingAButtonThatIsNotShownStopsTheRunWithExitThree) {
    const Run run = Play(5.0, "at 2 press NextLevelButton\n");
    EXPECT_EQ(run.exit, engine::kExitScriptStep);
    // The run still reports where it stopped.
    EXPECT_LT(run.report["time"].get<double>(), 2.1);
}

TEST_F(RunnerGameTest, MalformedPressLinesAreRefusedBeforeAnythingRuns) {
    for (const char* script : {"at 1 press\n", "at 1 press A B\n", "at x press NextLevelButton\n"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Play(1.0, script, "refused").exit, engine::kExitBadInput);
    }
}

TEST_F(RunnerGameTest, BeforeTheGameSceneLoadsThereIsNoLevelMoneyOrScreen) {
    const Run run = Play(0.5);
    ASSERT_EQ(run.exit, 0);
    EXPECT_TRUE(run.report["level"].is_null());
    EXPECT_TRUE(run.report["money"].is_null());
    EXPECT_EQ(run.report["screens"], nlohmann::ordered_json::array());
    EXPECT_TRUE(run.report["save"].is_null());
}
