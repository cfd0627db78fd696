// The first level played to its end by the headless runner, as a player would: won through the
// tutorial on a fresh data folder and then left for the second level, or lost with no car and
// replayed. What the report says must be what the save record holds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/content/runner_fixture.hpp"

using runnertest::RunnerGameTest;
using nlohmann::ordered_json;

namespace {

// Buy, buy, merge the way the tutorial's pointer glides (the merged car ends in column 1, the ally
// post holds column 0), close the new car's pop-up, fight.
const char* kTutorialPlay =
    "at 2.0 press BuyCarButton\n"
    "at 2.5 press BuyCarButton\n"
    "at 3.5 dragcell 0 0 1 0 0.5\n"
    "at 4.5 press ClosePopUpButton\n"
    "at 5.0 press FightButton\n";

std::vector<std::string> States(const ordered_json& report) {
    std::vector<std::string> out;
    for (const auto& column : report["fight"]["columns"]) out.push_back(column["state"].get<std::string>());
    return out;
}

}  // namespace

TEST_F(RunnerGameTest, AFreshStartWonThroughTheTutorialPaysTheRewardIntoMoneyAndIntoTheSave) {
    const Run won = Play(30.0, kTutorialPlay, "fresh");
    ASSERT_EQ(won.exit, 0);
    const ordered_json& r = won.report;
    EXPECT_EQ(r["level"]["state"], "Finish");
    EXPECT_EQ(States(r), (std::vector<std::string>{"won", "won"}));
    for (const auto& column : r["fight"]["columns"]) EXPECT_EQ(column["coloring"], 0.0) << "a won column shows no red";
    EXPECT_TRUE(r["fight"]["loseReason"].is_null());
    EXPECT_EQ(r["screens"], ordered_json::parse(R"(["WinScreen"])"));
    EXPECT_EQ(r["levelMoney"], (ordered_json{{"crashBonus", 0}, {"reward", runnertest::Reward(0)}, {"consolation", 0}})) << "no car drove, so no crash bonus";
    // Five grunts at 10 each, after two cars of 200 and 250, and the reward.
    EXPECT_EQ(r["money"], 500 - 200 - 250 + 5 * 10 + runnertest::Reward(0));
    EXPECT_EQ(r["save"]["Resources"]["Money"], r["money"]) << "the level end copies the money into the record";
    EXPECT_EQ(r["save"]["LevelNumber"], 1);
    EXPECT_EQ(r["save"]["TutorialIndex"], 0) << "a win starts the next level's tutorial from its first step";

}

TEST_F(RunnerGameTest, TheNextLevelButtonStartsTheSecondLevelWithTheCarThatWonTheFirst) {
    const Run run = Play(31.5, std::string(kTutorialPlay) + "at 30 press NextLevelButton\n", "next");
    ASSERT_EQ(run.exit, 0);
    const ordered_json& r = run.report;
    EXPECT_EQ(r["level"]["index"], 1);
    EXPECT_EQ(r["level"]["state"], "Start");
    EXPECT_EQ(r["screens"], ordered_json::parse(R"(["GamePlayScreen"])"));
    const ordered_json& cells = r["field"]["cells"];
    ASSERT_EQ(cells.size(), 5u) << "the second level has five columns";
    EXPECT_EQ(cells[1][0], ordered_json::parse(R"({"MergeIndex":1,"Cost":450})")) << "the merged car, in the cell it won from";
    int cars = 0;
    for (const auto& column : cells)
        for (const auto& cell : column) cars += cell.is_object();
    EXPECT_EQ(cars, 1);
    EXPECT_EQ(States(r), std::vector<std::string>(5, "playing"));
    EXPECT_EQ(r["levelMoney"], ordered_json::parse(R"({"crashBonus":0,"reward":0,"consolation":0})")) << "nothing paid yet for this level";
    EXPECT_EQ(r["money"], 500 - 200 - 250 + 5 * 10 + runnertest::Reward(0));
}

// The level after the tutorial does not punish the merge the tutorial has just taught: the first
// level's reward buys a car for each of the other four lanes, and two of them merged across lanes leave
// one with no car, which its ally post holds. A row whose cells are all posts is no row to buy.
TEST_F(RunnerGameTest, TheSecondLevelIsWonAfterTheTaughtMergeEmptiesALane) {
    const std::string buy = std::string(kTutorialPlay) +
                            "at 30 press NextLevelButton\n"
                            "at 31 press BuyCarButton\nat 31.5 press BuyCarButton\nat 32 press BuyCarButton\nat 32.5 press BuyCarButton\n";
    const Run full = Play(34.0, buy, "full");
    ASSERT_EQ(full.exit, 0);
    for (const auto& column : full.report["field"]["cells"]) ASSERT_TRUE(column[0].is_object()) << "a car in every lane";
    EXPECT_EQ(full.report["field"]["buttons"]["BuyCarButton"]["shown"], false) << "no free cell";
    EXPECT_EQ(full.report["field"]["buttons"]["OpenRowButton"]["shown"], false) << "the next row holds the lanes' posts";

    const Run won = Play(100.0, buy + "at 35 dragcell 3 0 4 0 0.5\nat 37 press FightButton\n", "merged");
    ASSERT_EQ(won.exit, 0);
    const ordered_json& r = won.report;
    EXPECT_TRUE(r["field"]["cells"][3][0].is_null()) << "lane 3 fought without a car";
    EXPECT_EQ(r["field"]["cells"][3][1], "AllyPost");
    EXPECT_EQ(r["field"]["cells"][4][0]["MergeIndex"], 1);
    EXPECT_EQ(States(r), std::vector<std::string>(5, "won"));
    EXPECT_EQ(r["screens"], ordered_json::parse(R"(["WinScreen"])"));
    EXPECT_EQ(r["save"]["LevelNumber"], 2);
}

TEST_F(RunnerGameTest, TheFightButtonAloneLosesTheFirstLevelAndRestartReplaysItWithTheSameMoney) {
    Seed("alone", runnertest::kTutorialDone);
    const Run lost = Play(32.0, "at 2.0 press FightButton\n", "alone");
    ASSERT_EQ(lost.exit, 0);
    const ordered_json& r = lost.report;
    EXPECT_EQ(r["level"]["state"], "Finish");
    // The ally post wins its own lane; the other has nobody to stop its grunts.
    EXPECT_EQ(States(r), (std::vector<std::string>{"won", "lost"}));
    EXPECT_EQ(r["fight"]["columns"][1]["coloring"], 1.0) << "a lost column is red all along";
    EXPECT_EQ(r["fight"]["loseReason"], ordered_json::parse(R"({"column":1,"enemy":"Grunt","undefended":true})"))
        << "the lane with nothing in it, lost to the first grunt down it";
    EXPECT_EQ(r["screens"], ordered_json::parse(R"(["LoseScreen"])"));
    EXPECT_EQ(r["levelMoney"], ordered_json::parse(R"({"crashBonus":0,"reward":0,"consolation":0})"))
        << "a loss pays no reward, and the money left buys the empty lane a car";
    const int money = r["money"].get<int>();
    EXPECT_EQ(money, 500 + 2 * 10) << "the two grunts the ally post killed";
    EXPECT_EQ(r["save"]["Resources"]["Money"], money);
    EXPECT_EQ(r["save"]["LevelNumber"], 0);

    Seed("again", runnertest::kTutorialDone);
    const Run replay = Play(33.0, "at 2.0 press FightButton\nat 32 press RestartButton\n", "again");
    ASSERT_EQ(replay.exit, 0);
    const ordered_json& p = replay.report;
    EXPECT_EQ(p["level"], ordered_json::parse(R"({"index":0,"template":0,"state":"Start"})"));
    EXPECT_EQ(p["screens"], ordered_json::parse(R"(["GamePlayScreen"])"));
    EXPECT_EQ(p["money"], money);
    EXPECT_EQ(States(p), (std::vector<std::string>{"playing", "playing"}));
    for (const auto& column : p["fight"]["columns"]) EXPECT_EQ(column["coloring"], 0.0);
    EXPECT_TRUE(p["fight"]["loseReason"].is_null()) << "the replay starts with no reason";
    EXPECT_EQ(p["field"]["buttons"]["FightButton"]["shown"], true);
}

// Level 13 (number 12) with one car in the last open cell of each lane, a third-level one in lane 0 and
// first-level ones in the others: lane 0's wave breaks through its soldiers and reaches its car. The car
// sets off, rams them and dies at the barrier, and its last fighter takes the lane. When the car drove
// through the enemies instead, the hood it left in its cell killed them, nobody was left in the lane to
// win it, and the level stayed in its fight for ever, the car "driving" after 600 s.
TEST_F(RunnerGameTest, ALaneWhoseEnemiesReachItsCarIsDecidedAndTheLevelEnds) {
    ordered_json field = ordered_json::array();
    for (int column = 0; column < 5; ++column) {
        ordered_json cells = ordered_json::array();
        for (int cell = 0; cell < 4; ++cell) cells.push_back({{"MergeIndex", cell == 2 ? (column == 0 ? 2 : 0) : -1}, {"Cost", cell == 2 ? 100 : 0}});
        field.push_back(cells);
    }
    Seed("through", ordered_json{{"Resources", {{"Money", 0}}}, {"LevelNumber", 12}, {"GameFieldValues", field}, {"OpenRowsCount", 3},
                                 {"LastOpenCarIndex", 5}, {"TutorialIndex", 4}}
                        .dump());
    const Run run = Play(120.0, "at 2 press FightButton\n", "through", "through.events");
    ASSERT_EQ(run.exit, 0);
    const ordered_json& r = run.report;
    EXPECT_EQ(r["level"]["state"], "Finish");
    EXPECT_EQ(States(r), std::vector<std::string>(5, "won"));
    const ordered_json& lane = r["fight"]["columns"][0];
    EXPECT_EQ(lane["cars"], ordered_json::parse(R"({"parked":0,"driving":0})")) << "the car that set off is gone, not driving on";
    std::ifstream events(folder.File("through.events"));
    std::vector<std::string> crash;
    for (std::string line; std::getline(events, line);) {
        const ordered_json e = ordered_json::parse(line);
        if (e["id"] == "CarStartLastDriving" || e["id"] == "CarExplosion") crash.push_back(e["id"]);
    }
    EXPECT_EQ(crash, (std::vector<std::string>{"CarStartLastDriving", "CarExplosion"}));
    // The bonus for the third-level car that drove: what the four first-level cars merged into it cost
    // now, bought one after another at a price rising by 50 each.
    const int price = r["field"]["prices"]["Car"].get<int>();
    EXPECT_EQ(r["levelMoney"]["crashBonus"], 4 * price + 50 * (1 + 2 + 3));
}
