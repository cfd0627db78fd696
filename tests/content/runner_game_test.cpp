#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "app/runner_game.hpp"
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
        engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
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

TEST_F(RunnerGameTest, TwoCarsBoughtAndMergedByDragLeaveOneLevelOneCarWorthBoth) {
    const Run run = Play(6.0,
                         "at 2.0 press BuyCarButton\n"
                         "at 2.5 press BuyCarButton\n"
                         "at 3.5 dragcell 1 0 0 0 0.5\n");
    ASSERT_EQ(run.exit, 0);
    const auto& field = run.report["field"];
    EXPECT_EQ(run.report["money"], 50);
    EXPECT_EQ(field["cells"][0][0], nlohmann::ordered_json::parse(R"({"MergeIndex":1,"Cost":450})"));
    for (std::size_t c = 0; c < field["cells"].size(); ++c) {
        for (std::size_t k = 0; k < field["cells"][c].size(); ++k) {
            if (c || k) {
                EXPECT_TRUE(field["cells"][c][k].is_null()) << "column " << c << " cell " << k;
            }
        }
    }
    EXPECT_EQ(field["openRows"], 1);
    EXPECT_EQ(field["prices"], nlohmann::ordered_json::parse(R"({"Car":300,"Row":1000})"));
    EXPECT_EQ(field["buttons"]["BuyCarButton"], nlohmann::ordered_json::parse(R"({"shown":true,"interactable":false})"));
    EXPECT_EQ(field["buttons"]["FightButton"], nlohmann::ordered_json::parse(R"({"shown":true,"interactable":true})"));
}

TEST_F(RunnerGameTest, ALevelLeftBeforeItsEndStartsAgainFromThePreviousLevelEnd) {
    ASSERT_EQ(Play(4.0, "at 2.0 press BuyCarButton\n").exit, 0);
    const Run reopened = Play(3.0);
    ASSERT_EQ(reopened.exit, 0);
    EXPECT_EQ(reopened.report["money"], 500);
    EXPECT_TRUE(reopened.report["field"]["cells"][0][0].is_null());
    EXPECT_EQ(reopened.report["field"]["prices"]["Car"], 200);
}

TEST_F(RunnerGameTest, CellCommandsNameWhatIsWrong) {
    struct Case {
        const char* script;
        int exit;
    };
    const Case cases[] = {
        {"at 2 tapcell 9 0\n", engine::kExitScriptStep},         // no such column on this field
        {"at 2 dragcell 0 0 0 7 0.5\n", engine::kExitScriptStep},  // no such cell
        {"at 0.1 tapcell 0 0\n", engine::kExitScriptStep},       // still in the boot scene
        {"at 2 tapcell -1 0\n", engine::kExitBadInput},
        {"at 2 dragcell 0 0 1 0\n", engine::kExitBadInput},
        {"at 2 dragcell 0 0 1 0 soon\n", engine::kExitBadInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Play(3.0, c.script, "cells").exit, c.exit);
    }
}

TEST_F(RunnerGameTest, TappingACellWithACarPicksNothingUpAndChangesNothing) {
    const Run run = Play(4.0, "at 2.0 press BuyCarButton\nat 3.0 tapcell 0 0\n");
    ASSERT_EQ(run.exit, 0);
    EXPECT_EQ(run.report["field"]["cells"][0][0], nlohmann::ordered_json::parse(R"({"MergeIndex":0,"Cost":200})"));
}
