#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/content/runner_fixture.hpp"
#include "app/event_log.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"

using runnertest::RunnerGameTest;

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
            if (k == 3) {
                EXPECT_EQ(field["cells"][c][k], "EnemyPost") << "column " << c;
            } else if (c == 0 && k == 1) {
                EXPECT_EQ(field["cells"][c][k], "AllyPost");
            } else if (c || k) {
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

namespace {
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST_F(RunnerGameTest, ADamagedStoreFileEndsTheRunWithExitOneAndIsLeftAsItWas) {
    const std::string dir = folder.File("damaged");
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/store.sqlite3";
    {
        std::string error;
        auto store = engine::SqliteStore::Open(file, error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set("Brakkenfold", R"({"Resources":{"Money":4321},"LevelNumber":3})"));
    }
    // Page 2 holds the table's rows (page 1 is the schema, page 3 the key index): the store opens, and the
    // key is even found in the index, but its value cannot be read.
    {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        std::mt19937 random(8);
        std::string page(4096, '\0');
        for (char& c : page) c = static_cast<char>(random());
        f.seekp(4096);
        f.write(page.data(), static_cast<std::streamsize>(page.size()));
        ASSERT_TRUE(f.good());
    }
    const std::string before = FileBytes(file);
    const Run run = Play(4.0, "", "damaged");
    EXPECT_EQ(run.exit, engine::kExitFailure);
    EXPECT_EQ(FileBytes(file), before) << "nothing may be written over the player's record";
    EXPECT_LT(run.report["frame"].get<int>(), 240) << "the run stops when the read fails";
}

// Every number of a line is parsed and range-checked when the script is read, so a line either runs
// as written or is refused before anything runs, naming the line, the argument and the range.
TEST(RunnerScriptNumbers, EveryNumberIsCheckedWhenTheScriptIsRead) {
    const engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
    struct Case {
        std::string line;
        std::string error;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"at 2 dragcell 1 0 0 0 0.5", ""},
        {"at 2 dragcell 1 0 0 0 1e-50", ""},  // far below the smallest float: a drag of 0 seconds
        {"at 2 dragcell 1 0 0 0 0", ""},
        {"at 2 dragcell 1 0 0 0 3600", ""},
        {"at 2 dragcell 1 0 0 0 3601", "D of dragcell must be a number from 0 to 3600, found '3601'"},
        {"at 2 dragcell 1 0 0 0 1e300", "D of dragcell must be a number from 0 to 3600, found '1e300'"},
        {"at 2 dragcell 1 0 0 0 1e400", "D of dragcell must be a number from 0 to 3600"},
        {"at 2 dragcell 1 0 0 0 -0.5", "D of dragcell must be a number from 0 to 3600"},
        {"at 2 dragcell 1 0 0 0 nan", "found 'nan'"},
        {"at 2 dragcell 1 0 0 0 inf", "found 'inf'"},
        {"at 2 dragcell 1 0 0 0 0x10", "found '0x10'"},
        {"at 2 dragcell 1 0 0 0 2s", "found '2s'"},
        {"at 2 dragcell -1 0 0 0 1", "C1 of dragcell must be a whole number from 0 to 1000, found '-1'"},
        {"at 2 dragcell 1 0.5 0 0 1", "K1 of dragcell must be a whole number from 0 to 1000, found '0.5'"},
        {"at 2 tapcell 1001 0", "C of tapcell must be a whole number from 0 to 1000, found '1001'"},
        {"at 2 tapcell 99999999999999999999 0", "C of tapcell must be a whole number from 0 to 1000"},
        {"at 2 tap 10 20", ""},
        {"at 2 tap 1e6 20", "X of tap must be a number from -100000 to 100000, found '1e6'"},
        {"at 2 drag 0 0 10 10 1e300", "D of drag must be a number from 0 to 3600"},
        {"at 2 touch began 0 -1e39", "Y of touch must be a number from -100000 to 100000"},
        {"at nan tap 1 1", "the time T (seconds) must be a number from 0 to 1000000000, found 'nan'"},
        {"at 1e300 tap 1 1", "the time T (seconds) must be a number from 0 to 1000000000"},
        {"at 1 tap \x01 1", "X of tap must be a number from -100000 to 100000, found '\\x01'"},
        {"at 1 pr\x1b[2Jess A", "unknown command 'pr\\x1B[2Jess'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const engine::ScriptParseResult parsed = engine::ParseScript("# a first line\n" + c.line + "\n", game.verbs);
        if (c.error.empty()) {
            EXPECT_EQ(parsed.error, "");
            EXPECT_EQ(parsed.commands.size(), 1u);
            continue;
        }
        EXPECT_EQ(parsed.error.rfind("line 2: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        EXPECT_TRUE(parsed.commands.empty());
    }
}

TEST_F(RunnerGameTest, ADragOfATinyDurationRunsAsADragOfNone) {
    const Run run = Play(5.0,
                         "at 2.0 press BuyCarButton\n"
                         "at 2.5 press BuyCarButton\n"
                         "at 3.5 dragcell 1 0 0 0 1e-50\n");
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.report["field"]["cells"][0][0], nlohmann::ordered_json::parse(R"({"MergeIndex":1,"Cost":450})"));
}

// A save that fails (a full disk) is logged as it happens; the run then ends with exit code 1 and the
// report counts the failed saves.
TEST_F(RunnerGameTest, FailedSavesEndTheRunWithExitOneAndAreCountedInTheReport) {
    const Run good = Play(3.0, "", "good");
    ASSERT_EQ(good.exit, 0);
    EXPECT_EQ(good.report.value("saveErrors", -1), 0);

    // A record from before the prices were stored; from now on every write over it fails, as on a disk
    // that has filled up.
    std::filesystem::create_directories(folder.File("full"));
    {
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File("full/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set("Brakkenfold", R"({"Resources":{"Money":500},"LevelNumber":2})"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.File("full/store.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER full BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const Run full = Play(3.0, "", "full");
    EXPECT_EQ(full.exit, engine::kExitFailure);
    // The write-back at start, then the car price and the row price stored for the first time (one
    // write for both).
    EXPECT_EQ(full.report.value("saveErrors", -1), 2);
    EXPECT_EQ(full.report["frame"], 180) << "the run itself goes on to its end";
    EXPECT_EQ(full.report["level"]["index"], 2);
    const auto& keys = full.report;
    EXPECT_LT(std::distance(keys.begin(), keys.find("saveErrors")), std::distance(keys.begin(), keys.find("store")))
        << "with the core keys, before the store";

    const Run stopped = Play(3.0, "at 2 press NextLevelButton\n", "full");
    EXPECT_EQ(stopped.exit, engine::kExitFailure) << "a lost save outweighs a script step that could not be carried out";
    EXPECT_EQ(stopped.report.value("saveErrors", -1), 2);
}

namespace {
std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    return lines;
}
const char* kTwoCarsAndFight =
    "at 2.0 press BuyCarButton\n"
    "at 2.5 press BuyCarButton\n"
    "at 3.5 press FightButton\n";
}  // namespace

// On a fresh data folder, two cars and the fight button: soldiers walk out of the cars' cells, the
// grunts come out through the prison doors (open behind the last of them), and the report's fight
// section shows both sides in both columns of the first level.
TEST_F(RunnerGameTest, TwoCarsAndTheFightButtonSendBothSidesOut) {
    Seed("mid", runnertest::kTutorialDone);
    const Run run = Play(13.0, kTwoCarsAndFight, "mid");
    ASSERT_EQ(run.exit, 0);
    const auto& fight = run.report["fight"];
    ASSERT_TRUE(fight.is_object());
    EXPECT_EQ(fight["progress"], 0.0);
    ASSERT_EQ(fight["columns"].size(), 2u);
    // The ally post's lane lets its two grunts out slowly; the other lane's three are all out.
    struct Expected {
        int enemies, toCome;
        const char* door;
    };
    const Expected expected[] = {{1, 1, "closed"}, {3, 0, "open"}};
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const auto& column = fight["columns"][c];
        EXPECT_GE(column["players"].get<int>(), 2);
        EXPECT_EQ(column["enemies"], expected[c].enemies);
        EXPECT_EQ(column["enemiesToCome"], expected[c].toCome);
        EXPECT_EQ(column["door"], expected[c].door);
        EXPECT_EQ(column["cars"], nlohmann::ordered_json::parse(R"({"parked":1,"driving":0})"));
    }
    EXPECT_EQ(run.report["level"]["state"], "Fight");
}

// The same, played out: every death is a "FighterDie" line of the events file, naming the fighter;
// each grunt pays 10, the progress reaches 1, both columns are won and the level with them, and the
// level's reward is paid.
TEST_F(RunnerGameTest, TheFirstLevelIsWonByTwoCarsAndEveryDeathIsInTheEventsFile) {
    Seed("full", runnertest::kTutorialDone);
    const Run run = Play(30.0, kTwoCarsAndFight, "full", "events.jsonl");
    ASSERT_EQ(run.exit, 0);
    const std::vector<nlohmann::ordered_json> lines = ReadLines(folder.File("events.jsonl"));
    ASSERT_FALSE(lines.empty());
    int grunts = 0, money = 500, lastFrame = 0;
    bool won = false;
    for (const auto& line : lines) {
        ASSERT_TRUE(line.is_object());
        std::vector<std::string> keys;
        for (const auto& item : line.items()) keys.push_back(item.key());
        ASSERT_EQ(keys, (std::vector<std::string>{"frame", "time", "id", "args"}));
        EXPECT_GE(line["frame"].get<int>(), lastFrame) << "in the order raised";
        lastFrame = line["frame"].get<int>();
        if (line["id"] == "FighterDie") {
            EXPECT_EQ(line["args"], nlohmann::ordered_json::parse(R"(["Grunt"])"));
            ++grunts;
        }
        if (line["id"] == "ResourcePartValueChanged") {
            EXPECT_EQ(line["args"][0], "Money");
            money += line["args"][2].get<int>();
            if (line["args"][1] == "EnemyDie") {
                EXPECT_EQ(line["args"][2], 10);
            }
        }
        if (line["id"] == "LevelFinish") won = line["args"] == nlohmann::ordered_json::parse("[true]");
    }
    EXPECT_EQ(grunts, 2 + 3);
    EXPECT_TRUE(won);
    EXPECT_EQ(money, 500 - 200 - 250 + 5 * 10 + runnertest::Reward(0)) << "the grunts' pay and the first level's reward";
    EXPECT_EQ(run.report["money"], money);
    EXPECT_EQ(run.report["fight"]["progress"], 1.0);
    EXPECT_EQ(run.report["level"]["state"], "Finish");
    for (const auto& column : run.report["fight"]["columns"]) {
        EXPECT_EQ(column["enemies"], 0);
        EXPECT_EQ(column["door"], "closed") << "shut for good by the winning soldier";
        EXPECT_EQ(column["state"], "won");
    }
    EXPECT_EQ(run.report["levelMoney"], (nlohmann::ordered_json{{"crashBonus", 0}, {"reward", runnertest::Reward(0)}, {"consolation", 0}}));
    EXPECT_EQ(run.report["save"]["Resources"]["Money"], money);
    EXPECT_EQ(run.report["screens"], nlohmann::ordered_json::parse(R"(["WinScreen"])"));
}

// The next level starts with nothing won or opened: the soldiers standing in the first level's
// prisons, gone only at the end of the frame that replaces it, touch none of the new level's zones.
TEST_F(RunnerGameTest, TheNextLevelStartsWithEveryColumnStillToWin) {
    Seed("next", runnertest::kTutorialDone);
    const Run run = Play(27.0, std::string(kTwoCarsAndFight) + "at 26 press NextLevelButton\n", "next");
    ASSERT_EQ(run.exit, 0);
    EXPECT_EQ(run.report["level"]["index"], 1);
    const auto& fight = run.report["fight"];
    EXPECT_EQ(fight["progress"], 0.0);
    ASSERT_EQ(fight["columns"].size(), 5u);
    for (const auto& column : fight["columns"]) {
        EXPECT_EQ(column["door"], "closed");
        EXPECT_EQ(column["enemiesToCome"], 3);
        EXPECT_EQ(column["players"], 0);
    }
}
