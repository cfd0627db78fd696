// The warning of an undefended lane before the fight, played by the headless runner.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/content/runner_fixture.hpp"

using nlohmann::ordered_json;
using runnertest::RunnerGameTest;

TEST_F(RunnerGameTest, AnEmptyLaneIsWarnedOfUntilItHasACarAndTheWordsComeOnceEver) {
    Seed("warned", runnertest::kTutorialDone);
    struct Case {
        const char* name;
        double seconds;
        const char* script;
        const char* warning;
    };
    // The first level: column 0 has its ally post, column 1 nothing until a car is bought into it
    // (purchases fill the first free cells: column 0's first, then column 1's).
    const Case cases[] = {
        {"the level's start", 2.0, "", R"({"lanes":[1],"hint":true})"},
        {"a car in the defended lane", 3.5, "at 2 press BuyCarButton\n", R"({"lanes":[1],"hint":true})"},
        {"a car in each", 4.0, "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\n", R"({"lanes":[],"hint":false})"},
        {"the fight begun with the lane empty", 4.0, "at 2 press FightButton\n", R"({"lanes":[],"hint":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed("case", runnertest::kTutorialDone);
        const Run run = Play(c.seconds, c.script, "case");
        ASSERT_EQ(run.exit, 0);
        EXPECT_EQ(run.report["laneWarning"], ordered_json::parse(c.warning));
        std::filesystem::remove_all(folder.File("case"));
    }
    // The words are for a player's first empty lane only: a later session warns without them.
    ASSERT_EQ(Play(2.0, "", "warned").report["laneWarning"]["hint"], true);
    const Run later = Play(2.0, "", "warned");
    EXPECT_EQ(later.report["laneWarning"], ordered_json::parse(R"({"lanes":[1],"hint":false})"));
    EXPECT_EQ(later.report["store"]["Brakkenfold.hints"], R"(["EmptyLane"])") << "kept beside the record";
}

TEST_F(RunnerGameTest, TheTutorialNeverShowsTheWarningItLeadsTheWayRoundIt) {
    const char* steps[] = {"", "at 2.0 press BuyCarButton\n", "at 2.0 press BuyCarButton\nat 2.5 press BuyCarButton\n",
                           "at 2.0 press BuyCarButton\nat 2.5 press BuyCarButton\nat 3.5 dragcell 0 0 1 0 0.5\n"};
    int i = 0;
    for (const char* script : steps) {
        SCOPED_TRACE(script);
        const Run run = Play(4.3, script, "tutorial" + std::to_string(i++));
        ASSERT_EQ(run.exit, 0);
        EXPECT_EQ(run.report["laneWarning"]["lanes"], ordered_json::array()) << "the fight button is hidden until the merge, and then every lane is held";
    }
}
