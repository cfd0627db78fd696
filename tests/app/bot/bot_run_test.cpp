// The bot playing the whole game in the headless runner, on the real content and on small campaigns of
// a test's own (the game's content copied, with a level list and enemy lists written for the case).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot/bot.hpp"
#include "app/event_log.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "config/merge_config.hpp"
#include "tests/app/run_game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/runner/runner.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"
#include "tests/content/runner_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using roadsiege::bot::BotOptions;
using roadsiege::bot::Strategy;

// Levels of the first level's field (two lanes, an ally post holding the first), with the first
// level's enemies (won by one merged car, as the tutorial teaches) or a horde of runners made
// unbeatable (see Campaign).
nlohmann::ordered_json HordeLanes() {
    nlohmann::ordered_json lane = {{"enemies", nlohmann::ordered_json::array()}};
    for (int i = 0; i < 10; ++i) lane["enemies"].push_back({{"RowFighter", "@templates/fighters/fighters#Runner"}, {"SpawnTime", 0.5}});
    return nlohmann::ordered_json::array({lane, {{"sameAs", 0}}});
}

class BotRunTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        Quarrix::EventManager::ResetForTests();
    }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    // The game's content with only these levels ("Easy", "Horde"), in this order.
    std::shared_ptr<const engine::content::ContentStore> Campaign(const std::vector<std::string>& levels) {
        const fs::path dir = CampaignFolder(levels);
        std::vector<engine::content::LoadError> errors;
        auto content = roadsiege::LoadGameContent(dir, errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        return content;
    }
    // The same written into a content folder, for --content.
    fs::path CampaignFolder(const std::vector<std::string>& levels) {
        const fs::path dir = folder.Path() / "content";
        fs::remove_all(dir);
        fs::copy(roadsiege::DefaultContentDir(), dir, fs::copy_options::recursive);
        std::ifstream in(dir / "configs/campaign.json");
        nlohmann::ordered_json campaign = nlohmann::ordered_json::parse(in);
        in.close();
        nlohmann::ordered_json first = campaign["levels"][0];
        EXPECT_EQ(first["template"], "@templates/levels/tutorial") << "the first level has moved";
        first["template"] = "@templates/field/first_level";  // its field, without the tutorial
        campaign["levels"] = nlohmann::ordered_json::array();
        for (const std::string& level : levels) {
            nlohmann::ordered_json entry = first;
            if (level == "Horde") entry["lanes"] = HordeLanes();
            campaign["levels"].push_back(entry);
        }
        // A list this short has no cycle to play after its last level.
        campaign["cycleLevelOffset"] = 0;
        std::ofstream(dir / "configs/campaign.json", std::ios::trunc) << campaign.dump(2);
        // The horde's runners: no blow or ram brings one down, and one blow fells anything.
        std::ifstream fightersIn(dir / "configs/fighters.json");
        nlohmann::ordered_json fighters = nlohmann::ordered_json::parse(fightersIn);
        fightersIn.close();
        EXPECT_TRUE(fighters["items"].contains("runnerHp") && fighters["items"].contains("runnerAttack")) << "the runner's tuning has moved";
        fighters["items"]["runnerHp"]["startHp"] = 1000000;
        fighters["items"]["runnerAttack"]["damage"] = 100000;
        std::ofstream(dir / "configs/fighters.json", std::ios::trunc) << fighters.dump(2);
        return dir;
    }

    // A data folder whose store already holds `record`, as an earlier session of the app left it.
    void Seed(const std::string& dataName, const std::string& record) {
        fs::create_directories(folder.File(dataName));
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File(dataName + "/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set("Brakkenfold", record));
    }

    struct Run {
        int exit = -1;
        nlohmann::ordered_json report;
        std::shared_ptr<const roadsiege::bot::Bot> bot;
    };
    // With eventsName, the run's event-bus raises go to that file of the folder.
    Run Play(const BotOptions& options, std::shared_ptr<const engine::content::ContentStore> content, const std::string& dataName = "data",
             std::optional<long> frames = std::nullopt, std::uint64_t seed = 1, const std::string& eventsName = "") {
        engine::RunnerOptions runner;
        runner.dataDir = folder.File(dataName);
        runner.reportPath = folder.File("report.json");
        runner.frames = frames;
        runner.seed = seed;
        std::shared_ptr<engine::OutputFile> events;
        if (!eventsName.empty()) {
            std::string error;
            events = roadsiege::OpenEventsFile(folder.File(eventsName), error);
            EXPECT_TRUE(events) << error;
        }
        engine::RunnerGame game = roadsiege::MakeGame(content ? content : roadsiege::BuiltInContent(), events);
        Run run;
        run.bot = roadsiege::bot::AttachBot(game, options, runner);
        run.exit = engine::RunSession(runner, game);
        Quarrix::EventManager::ResetForTests();
        std::ifstream in(*runner.reportPath);
        if (in) run.report = nlohmann::ordered_json::parse(in, nullptr, false);
        return run;
    }
};

BotOptions Options(Strategy strategy, int levels, int tries = roadsiege::bot::kDefaultTries) {
    BotOptions options;
    options.strategy = strategy;
    options.levels = levels;
    options.tries = tries;
    return options;
}

}  // namespace

// On a fresh data folder the tutorial leads: two cars bought, column 0's dropped on column 1's as the
// pointer glides, the pop-up closed, the fight pressed. Every strategy wins so on its first try.
TEST_F(BotRunTest, EveryStrategyWinsTheFirstLevelThroughItsTutorial) {
    for (Strategy strategy : {Strategy::Greedy, Strategy::Saver, Strategy::Cover}) {
        SCOPED_TRACE(std::string(roadsiege::bot::StrategyName(strategy)));
        const std::string data = "first-" + std::string(roadsiege::bot::StrategyName(strategy));
        const Run run = Play(Options(strategy, 1), nullptr, data);
        ASSERT_EQ(run.exit, 0);
        const auto& bot = run.report["bot"];
        ASSERT_EQ(bot.size(), 1u) << run.report.dump(2);
        EXPECT_EQ(bot[0]["level"], 0);
        EXPECT_EQ(bot[0]["template"], 0);
        EXPECT_EQ(bot[0]["won"], true);
        EXPECT_EQ(bot[0]["tries"], 1);
        EXPECT_EQ(bot[0]["moneyBefore"], 500);
        EXPECT_EQ(bot[0]["moneyAfter"], run.report["money"]) << "the run ends on the win screen";
        EXPECT_EQ(bot[0]["moneyAfter"], run.report["save"]["Resources"]["Money"]);
        EXPECT_GT(bot[0]["moneyAfter"].get<int>(), 500 - 200 - 250 + run.report["levelMoney"]["reward"].get<int>())
            << "two cars bought (200 and 250), the reward and the grunts' pay";
        EXPECT_EQ(bot[0]["carsAtFight"], nlohmann::ordered_json::parse("[1]"));
        EXPECT_EQ(bot[0]["topCar"], 1);
        EXPECT_EQ(bot[0]["carDrives"], 0) << "no grunt gets past the merged car's soldiers";
        const double seconds = bot[0]["seconds"].get<double>();
        EXPECT_GT(seconds, 10.0);
        EXPECT_LT(seconds, 30.0);
        EXPECT_EQ(run.report["botRun"]["stopped"], "levels");
        EXPECT_EQ(run.report["botRun"]["won"], 1);
        EXPECT_EQ(run.report["botRun"]["topCarLevel"].get<int>() + 1, roadsiege::BuiltInContent()->Records<Quarrix::Roadsiege::CoreMergeConfig>()[0].second->MergeConfigsCount())
            << "the merge list's last level";
        // The run ends on the win screen: the record holds the next level, the tutorial is over.
        EXPECT_EQ(run.report["screens"], nlohmann::ordered_json::parse(R"(["WinScreen"])"));
        EXPECT_EQ(run.report["save"]["LevelNumber"], 1);
        EXPECT_EQ(run.report["field"]["cells"][1][0], nlohmann::ordered_json::parse(R"({"MergeIndex":1,"Cost":450})"));
        EXPECT_TRUE(run.report["popup"].is_null());
    }
}

// Two levels in a row: the second starts with what the first left, and a second run goes on from the
// record the first stored.
TEST_F(BotRunTest, ACampaignIsPlayedLevelAfterLevelAndASecondRunGoesOnFromTheRecord) {
    const auto content = Campaign({"Easy", "Easy"});
    ASSERT_TRUE(content);
    for (Strategy strategy : {Strategy::Greedy, Strategy::Saver}) {
        SCOPED_TRACE(std::string(roadsiege::bot::StrategyName(strategy)));
        const std::string data = "two-" + std::string(roadsiege::bot::StrategyName(strategy));
        const Run run = Play(Options(strategy, 2), content, data);
        ASSERT_EQ(run.exit, 0);
        const auto& bot = run.report["bot"];
        ASSERT_EQ(bot.size(), 2u) << run.report.dump(2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bot[i]["level"], i);
            EXPECT_EQ(bot[i]["template"], i);
            EXPECT_EQ(bot[i]["won"], true);
            EXPECT_EQ(bot[i]["tries"], 1);
        }
        EXPECT_EQ(bot[1]["moneyBefore"], bot[0]["moneyAfter"]);
        EXPECT_EQ(run.report["save"]["LevelNumber"], 2);
        EXPECT_EQ(run.report["botRun"]["stopped"], "levels");
        EXPECT_EQ(run.report["botRun"]["strategy"], std::string(roadsiege::bot::StrategyName(strategy)));

        const Run again = Play(Options(strategy, 1), content, data);
        ASSERT_EQ(again.exit, 0);
        ASSERT_EQ(again.report["bot"].size(), 1u);
        EXPECT_EQ(again.report["bot"][0]["level"], 2);
        EXPECT_EQ(again.report["bot"][0]["template"], 0) << "past the end of the list, it cycles from its start";
        EXPECT_EQ(again.report["bot"][0]["moneyBefore"], bot[1]["moneyAfter"]);
    }
}

// A level no car holds is replayed, as a player would, up to the tries allowed; then the bot stops,
// on the lose screen, with the level still to win.
TEST_F(BotRunTest, ALostLevelIsTriedAgainUpToItsTriesAndThenTheRunStops) {
    const auto content = Campaign({"Horde", "Easy"});
    ASSERT_TRUE(content);
    const Run run = Play(Options(Strategy::Greedy, 2, 2), content);
    ASSERT_EQ(run.exit, 0);
    const auto& bot = run.report["bot"];
    ASSERT_EQ(bot.size(), 1u) << run.report.dump(2);
    EXPECT_EQ(bot[0]["level"], 0);
    EXPECT_EQ(bot[0]["won"], false);
    EXPECT_EQ(bot[0]["tries"], 2);
    EXPECT_GE(bot[0]["carDrives"].get<int>(), 2) << "on each try the horde reaches the car, which sets off on its last drive";
    EXPECT_EQ(run.report["botRun"]["stopped"], "tries");
    EXPECT_EQ(run.report["botRun"]["won"], 0);
    EXPECT_EQ(run.report["screens"], nlohmann::ordered_json::parse(R"(["LoseScreen"])"));
    EXPECT_EQ(run.report["save"]["LevelNumber"], 0);
    // The level's time runs to the loss of its last try; the run ends on the lose screen that follows.
    ASSERT_EQ(run.bot->Levels().size(), 1u);
    EXPECT_EQ(run.bot->End(), roadsiege::bot::BotEnd::OutOfTries);
    const double lost = run.bot->Levels()[0].startTime + bot[0]["seconds"].get<double>();
    EXPECT_GT(run.report["time"].get<double>(), lost + 1.0);
    EXPECT_LT(run.report["time"].get<double>(), lost + 10.0);
}

// The same arguments on the same data give the same run, byte for byte; another seed still plays the
// level out.
TEST_F(BotRunTest, ARunIsTheSameForTheSameSeed) {
    const auto content = Campaign({"Easy", "Horde"});
    ASSERT_TRUE(content);
    const Run first = Play(Options(Strategy::Greedy, 2, 1), content, "first", std::nullopt, 7);
    const Run second = Play(Options(Strategy::Greedy, 2, 1), content, "second", std::nullopt, 7);
    ASSERT_EQ(first.exit, 0);
    ASSERT_EQ(second.exit, 0);
    ASSERT_EQ(first.report["bot"].size(), 2u);
    EXPECT_EQ(first.report.dump(), second.report.dump());
    const Run other = Play(Options(Strategy::Greedy, 1), content, "other", std::nullopt, 8);
    ASSERT_EQ(other.exit, 0);
    EXPECT_EQ(other.report["bot"][0]["won"], true);
}

// A run given its length stops there, whatever the bot is doing; the level under way is reported.
TEST_F(BotRunTest, AShorterRunEndsTheLevelUnderWay) {
    const Run run = Play(Options(Strategy::Saver, 3), nullptr, "short", 600);
    ASSERT_EQ(run.exit, 0);
    EXPECT_EQ(run.report["frame"], 600);
    const auto& bot = run.report["bot"];
    ASSERT_EQ(bot.size(), 1u);
    EXPECT_EQ(bot[0]["won"], false);
    EXPECT_EQ(bot[0]["tries"], 1);
    EXPECT_EQ(bot[0]["carsAtFight"], nlohmann::ordered_json::parse("[1]")) << "the fight has begun by 10 seconds";
    EXPECT_EQ(run.report["botRun"]["stopped"], "frames");
}

// Without --frames or --seconds a bot's run has room for every try it may play.
TEST_F(BotRunTest, WithoutALengthTheRunHasRoomForEveryTry) {
    engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
    engine::RunnerOptions runner;
    roadsiege::bot::AttachBot(game, Options(Strategy::Greedy, 3, 2), runner);
    ASSERT_TRUE(runner.frames.has_value());
    EXPECT_EQ(*runner.frames, static_cast<long>(std::ceil(3 * 2 * roadsiege::bot::kSecondsPerTry / static_cast<double>(runner.dt))));
    engine::RunnerOptions huge;
    roadsiege::bot::AttachBot(game, Options(Strategy::Greedy, roadsiege::bot::kMaxLevels, roadsiege::bot::kMaxTries), huge);
    EXPECT_EQ(*huge.frames, engine::kMaxFrames);
    engine::RunnerOptions given;
    given.seconds = 5.0;
    roadsiege::bot::AttachBot(game, Options(Strategy::Greedy, 3), given);
    EXPECT_FALSE(given.frames.has_value()) << "a length given is kept";
}

// The players who do not know the game yet: the naive one puts one car into each lane and never merges;
// the novice plays slowly and draws its choices from the seed, so one seed gives one run, byte for byte,
// and another seed another run.
TEST_F(BotRunTest, TheNaiveAndTheNovicePlayTheirWayAndTheNovicesRunFollowsItsSeed) {
    const auto content = Campaign({"Easy", "Easy"});
    ASSERT_TRUE(content);
    const Run naive = Play(Options(Strategy::Naive, 2), content, "naive");
    ASSERT_EQ(naive.exit, 0);
    ASSERT_EQ(naive.report["bot"].size(), 2u) << naive.report.dump(2);
    EXPECT_EQ(naive.report["bot"][0]["carsAtFight"], nlohmann::ordered_json::parse("[0, 0]"))
        << "a car into each lane, the ally post's too, and no merge";
    EXPECT_EQ(naive.report["bot"][1]["carsAtFight"], nlohmann::ordered_json::parse("[0, 0]")) << "nothing more bought for lanes that have one";
    EXPECT_EQ(naive.report["botRun"]["won"], 2);

    const Run first = Play(Options(Strategy::Novice, 2), content, "novice-a", std::nullopt, 11);
    const Run again = Play(Options(Strategy::Novice, 2), content, "novice-b", std::nullopt, 11);
    const Run other = Play(Options(Strategy::Novice, 2), content, "novice-c", std::nullopt, 12);
    ASSERT_EQ(first.exit, 0);
    ASSERT_EQ(first.report["bot"].size(), 2u) << first.report.dump(2);
    EXPECT_EQ(first.report["botRun"]["strategy"], "novice");
    EXPECT_EQ(first.report.dump(), again.report.dump());
    EXPECT_NE(first.report["bot"].dump(), other.report["bot"].dump()) << "another seed, other reaction times at least";
    // Greedy plays each level's opening in a second or so; a novice thinks before each of its moves.
    const Run greedy = Play(Options(Strategy::Greedy, 1), content, "greedy");
    ASSERT_EQ(greedy.exit, 0);
    EXPECT_GT(first.report["bot"][0]["seconds"].get<double>(), greedy.report["bot"][0]["seconds"].get<double>() + 1.0);
}

// --difficulty through the real binary on a campaign of its own (--content): the level the ally post
// and one merged car win as authored is lost once the grunts take eight times the blows and hit eight
// times as hard; the report says with which factor it was played.
TEST_F(BotRunTest, TheDifficultyScalesTheEnemiesOfACampaignGivenByContent) {
    const fs::path dir = CampaignFolder({"Easy"});
    auto run = [&](const std::string& data, const std::string& extra) {
        const std::string report = folder.File(data + ".json");
        const roadsiegetest::GameOutcome out = roadsiegetest::RunGame("--headless --bot greedy --levels 1 --tries 1 --content " + dir.string() +
                                                                     " --data-dir " + folder.File(data) + " --report " + report + extra);
        EXPECT_EQ(out.exit, 0) << out.output;
        std::ifstream in(report);
        return nlohmann::ordered_json::parse(in, nullptr, false);
    };
    const nlohmann::ordered_json authored = run("authored", "");
    const nlohmann::ordered_json harder = run("harder", " --difficulty 8");
    ASSERT_TRUE(authored.is_object() && harder.is_object());
    EXPECT_EQ(authored["difficulty"], 1.0);
    EXPECT_EQ(authored["botRun"]["won"], 1);
    EXPECT_EQ(harder["difficulty"], 8.0);
    EXPECT_EQ(harder["botRun"]["won"], 0);
    EXPECT_EQ(harder["botRun"]["stopped"], "tries");
    EXPECT_EQ(harder["bot"][0]["carsAtFight"], authored["bot"][0]["carsAtFight"]) << "the same play, against stronger enemies";
}

// Bots that always win never let an enemy reach a car, and so never drove one: a car's crash was broken
// in every skin for a whole campaign without any run noticing. On this record (level 17, number 16,
// with one first-level car in the last open cell of every lane and no money), its warlords made
// tougher, the strong lane's wave breaks through its soldiers: every strategy sees a car set off, ram,
// crash and pay, and the level still comes to its end.
TEST_F(BotRunTest, WhereEnemiesBreakThroughACarDrivesAndCrashesAndTheLevelEnds) {
    nlohmann::ordered_json field = nlohmann::ordered_json::array();
    for (int column = 0; column < 5; ++column) {
        nlohmann::ordered_json cells = nlohmann::ordered_json::array();
        for (int cell = 0; cell < 4; ++cell) cells.push_back({{"MergeIndex", cell == 2 ? 0 : -1}, {"Cost", cell == 2 ? 100 : 0}});
        field.push_back(cells);
    }
    const nlohmann::ordered_json record = {{"Resources", {{"Money", 0}}}, {"LevelNumber", 16}, {"GameFieldValues", field},
                                           {"OpenRowsCount", 3}, {"LastOpenCarIndex", 5}, {"TutorialIndex", 4}};
    // The shipped warlords fall to the soldiers a car sends one at a time: these do not.
    const auto tough = runnertest::ContentWithWarlordHp(folder.Path() / "content", 90.f);
    for (Strategy strategy : {Strategy::Greedy, Strategy::Saver, Strategy::Cover}) {
        const std::string name(roadsiege::bot::StrategyName(strategy));
        SCOPED_TRACE(name);
        Seed("through-" + name, record.dump());
        const Run run = Play(Options(strategy, 1, 1), tough, "through-" + name, std::nullopt, 1, name + ".events");
        ASSERT_EQ(run.exit, 0);
        // The events file as the runner wrote it: the car's start, and its crash right after it paid its worth.
        std::ifstream in(folder.File(name + ".events"));
        int starts = 0, crashes = 0;
        nlohmann::json before;
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            if (e["id"] == "CarStartLastDriving") ++starts;
            if (e["id"] == "CarExplosion") {
                ++crashes;
                // (What it is worth depends on what the bot merged into it during the fight: 100 a car at least.)
                ASSERT_EQ(before["id"], "ResourcePartValueChanged") << "the car pays its worth as it dies";
                EXPECT_EQ(before["args"][1], "EnemyDie");
                EXPECT_GE(before["args"][2].get<int>(), 100);
            }
            before = e;
        }
        EXPECT_GE(starts, 1) << "no car set off";
        EXPECT_EQ(crashes, starts) << "every car that set off crashed";
        const auto& bot = run.report["bot"];
        ASSERT_EQ(bot.size(), 1u) << run.report.dump(2);
        EXPECT_EQ(run.report["level"]["state"], "Finish") << "the level never ended";
        EXPECT_NE(run.report["botRun"]["stopped"], "frames");
        EXPECT_GT(run.report["levelMoney"]["crashBonus"].get<int>(), 0) << "the car that drove is counted for the crash bonus";
    }
}

// Records that once left the game waiting for ever: the first level's tutorial waiting on a purchase
// the money cannot pay (the fight button hidden), and cars in rows the record does not count as open.
// The game recovers and says so, and the bot plays the level out.
TEST_F(BotRunTest, RecordsThatOnceLeftTheLevelWaitingForEverArePlayedOut) {
    const std::string empty = R"({"MergeIndex":-1,"Cost":0})";
    const auto column = [&](const std::string& row2) { return "[" + empty + "," + empty + "," + row2 + "," + empty + "]"; };
    const std::string car = R"({"MergeIndex":2,"Cost":900})";
    struct Case {
        const char* name;
        std::string record;
        std::string says;
    };
    const Case cases[] = {
        {"too little money for the tutorial's purchase", R"({"Resources":{"Money":100},"LevelNumber":0})",
         "no car can be bought before the fight (a car costs 200 and the money is 100"},
        {"a car price above the money", R"({"Resources":{"Money":500},"BuyContentCosts":{"Car":800,"Row":1000},"LevelNumber":0})",
         "a car costs 800 and the money is 500"},
        {"cars beyond the open rows", R"({"Resources":{"Money":0},"LevelNumber":1,"OpenRowsCount":1,"GameFieldValues":[)" + column(car) + "," +
                                          column(car) + "," + column(car) + "," + column(car) + "," + column(car) + "]}",
         "the stored field has cars in row 2 but only 1 row is open; rows up to 3 are opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = std::string("locked-") + std::to_string(&c - cases);
        fs::create_directories(folder.File(data));
        {
            std::string error;
            auto store = engine::SqliteStore::Open(folder.File(data + "/store.sqlite3"), error);
            ASSERT_NE(store, nullptr) << error;
            ASSERT_TRUE(store->Set("Brakkenfold", c.record));
        }
        engine::LogCapture log;
        const Run run = Play(Options(Strategy::Greedy, 1, 1), nullptr, data, 60L * 300);
        ASSERT_EQ(run.exit, 0);
        EXPECT_NE(run.report["botRun"]["stopped"], "frames") << run.report["bot"].dump();
        EXPECT_TRUE(log.Contains(c.says)) << log.Text();
    }
}
