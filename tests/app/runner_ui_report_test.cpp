// The headless runner's interface sections and its console verb, played as a player would: a fresh
// start follows the first level's tutorial through the report.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

using nlohmann::ordered_json;

// Each test plays a timed script through the headless runner with Play, then checks what came
// back: the exit code, the JSON report or the captured standard output. The event manager's state
// outlives a single game, so it is reset around each test and again after each run inside Play.
// Runs in one test share the temporary folder and are kept apart only by the data name they pass,
// so each needs its own name to begin as a fresh start.
class RunnerUiTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;

    void SetUp() override { Quarrix::EventManager::ResetForTests(); }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    struct Run {
        int exit = -1;
        ordered_json report;
        std::string out;  // what the run wrote to standard output
    };
    // Runs one whole session in this process and collects its results. The data folder, report and
    // script paths all derive from `dataName`; an empty script leaves the script option unset.
    Run Play(double seconds, const std::string& script, const std::string& dataName) {
        engine::RunnerOptions options;
        options.seconds = seconds;
        options.dataDir = folder.File(dataName);
        options.reportPath = folder.File(dataName + "-report.json");
        if (!script.empty()) {
            options.scriptPath = folder.File(dataName + "-play.txt");
            // The temporary stream closes at the end of this statement, so the script is fully on
            // disk before the session reads it.
            std::ofstream(*options.scriptPath) << script;
        }
        engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
        Run run;
        std::ostringstream out;
        // Standard output is diverted for the session only; its own buffer must be back before
        // `out` is destroyed, or later prints would go through a dangling pointer.
        std::streambuf* previous = std::cout.rdbuf(out.rdbuf());
        run.exit = engine::RunSession(options, game);
        std::cout.rdbuf(previous);
        run.out = out.str();
        Quarrix::EventManager::ResetForTests();
        std::ifstream in(*options.reportPath);
        // Without a report file the value stays null, and malformed JSON gives a discarded value
        // instead of an exception.
        if (in) run.report = ordered_json::parse(in, nullptr, false);
        return run;
    }
};

// These pieces are joined in time order, and each keeps its final newline so that the next one
// starts a new line.
const char* const kBuyTwice = "at 2.0 press BuyCarButton\nat 2.5 press BuyCarButton\n";
const char* const kMerge = "at 3.2 dragcell 1 0 0 0 0.5\n";
const char* const kCloseAndFight = "at 4.5 press ClosePopUpButton\nat 4.8 press FightButton\n";

}  // namespace

// Each case replays a longer part of the same play from the start and stops before the next step.
// The second one ends at 2.3 s, between the purchases at 2.0 and 2.5, so it sees exactly one car
// bought.
TEST_F(RunnerUiTest, AFreshStartIsPointedAtTheBuyButtonThenTheMergeThenTheFightButton) {
    struct Case {
        const char* name;
        double seconds;
        std::string script;
        const char* tutorial;
        // Parsed before comparing: `null` means no pop-up, and a name needs its inner JSON quotes.
        const char* popup;  // JSON
        double timeScale;
        bool fightShown;
    };
    const Case cases[] = {
        {"first sight", 1.9, "", R"({"step":0,"pointer":"BuyCarButton","caption":"Buy a car"})", "null", 1.0, false},
        {"one car bought", 2.3, "at 2.0 press BuyCarButton\n", R"({"step":1,"pointer":"BuyCarButton","caption":"Buy a car"})", "null", 1.0, false},
        {"two cars bought", 3.0, kBuyTwice, R"({"step":2,"pointer":"Merge","caption":"Drag a car onto an equal one","cells":[[0,0],[1,0]]})", "null", 1.0,
         false},
        // The pop-up of the first level-1 car covers the field: the fight step's hand, and its words, wait behind it.
        {"merged", 4.3, std::string(kBuyTwice) + kMerge, R"({"step":3,"pointer":null,"caption":null})", R"("CarIcon1")", 0.0, true},
        {"pop-up closed", 4.7, std::string(kBuyTwice) + kMerge + "at 4.5 press ClosePopUpButton\n", R"({"step":3,"pointer":"FightButton","caption":"Fight!"})",
         "null", 1.0, true},
        {"fight started", 5.2, std::string(kBuyTwice) + kMerge + kCloseAndFight, R"({"step":4,"pointer":null,"caption":null})", "null", 1.0, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives fresh0, fresh1 and so on, so no case picks up the save of the one
        // before.
        const Run run = Play(c.seconds, c.script, "fresh" + std::to_string(i++));
        ASSERT_EQ(run.exit, 0);
        EXPECT_EQ(run.report["tutorial"], ordered_json::parse(c.tutorial));
        EXPECT_EQ(run.report["popup"], ordered_json::parse(c.popup));
        EXPECT_EQ(run.report["timeScale"], c.timeScale);
        EXPECT_EQ(run.report["field"]["buttons"]["FightButton"]["shown"], c.fightShown);
    }
}

// The merge is dragged at 4.0 here, not at the 3.2 of kMerge, so that it falls after the vibration
// switch at 3.5.
TEST_F(RunnerUiTest, TheReportShowsTheHudTheSwitchesAndEveryHapticInOrder) {
    const Run run = Play(6.0,
                         std::string(kBuyTwice) +
                             "at 3.0 press SettingsButton\n"
                             "at 3.5 press VibroSwitch\n"
                             "at 3.7 press SoundsSwitch\n"
                             "at 4.0 dragcell 1 0 0 0 0.5\n",
                         "switches");
    ASSERT_EQ(run.exit, 0);
    EXPECT_EQ(run.report["hud"], ordered_json::parse(R"({"money":"50","level":"1","progress":0})"));
    EXPECT_EQ(run.report["settings"], ordered_json::parse(R"({"Vibro":false,"BackgroundSound":true,"Sounds":false,"barOpen":true})"));
    // The switch must reach the saved record as well as the settings section.
    EXPECT_EQ(run.report["save"]["isOnVibration"], false);
    EXPECT_EQ(run.report["haptics"], ordered_json::parse(R"(["MediumImpact","MediumImpact"])")) << "the two purchases; the merge came after vibration was off";

    // A second press on the same button closes the bar again, and the new data name brings
    // vibration back to its default.
    const Run closed = Play(4.0, "at 2.0 press SettingsButton\nat 3.0 press SettingsButton\n", "closed");
    EXPECT_EQ(closed.report["settings"]["barOpen"], false);
    EXPECT_EQ(closed.report["settings"]["Vibro"], true);
}

TEST_F(RunnerUiTest, TheConsoleVerbWritesWhatTheCommandPrintsToStandardOutput) {
    const Run run = Play(3.0, "at 2.0 console Debug.Stats\nat 2.0 console Debug.StatsFile\nat 2.5 console Debug.UserInfoFile\n", "console");
    ASSERT_EQ(run.exit, 0);
    const std::string stats = "==================\nLevel count: 0 \nInter count: 0 \nReward count: 0\n==================\n";
    const std::string noFile = "error: File with stats not found!\n";
    // Comparing the start of the output also proves that nothing was printed earlier and that two
    // steps with the same time run in script order.
    ASSERT_EQ(run.out.substr(0, stats.size() + noFile.size()), stats + noFile);
    EXPECT_NE(run.out.find("User_id is saveFile: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("User consent in file: Unknown"), std::string::npos);

    // An unknown command and a console step with no command at all end in different exit codes.
    EXPECT_EQ(Play(3.0, "at 2.0 console Debug.Nothing\n", "unknown").exit, engine::kExitScriptStep);
    EXPECT_EQ(Play(3.0, "at 2.0 console\n", "malformed").exit, engine::kExitBadInput);
}
