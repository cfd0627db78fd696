// The game killed (SIGKILL, by strace) at each durable write of the store, and at each write of one of
// its pages, while it wins a level or keeps an unreadable record aside: whatever the kill hit, the
// store holds the state from before that moment or the one after it, never a mix of the two.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"
#include "tests/app/run_game.hpp"

namespace {

namespace fs = std::filesystem;
using Store = std::map<std::string, std::string>;

constexpr const char* kEmpty = R"({"MergeIndex":-1,"Cost":0})";

std::string Grid(const std::string& firstOfColumn1) {
    std::string column0, column1 = firstOfColumn1;
    for (int i = 0; i < 4; ++i) column0 += (i ? "," : "") + std::string(kEmpty);
    for (int i = 1; i < 4; ++i) column1 += "," + std::string(kEmpty);
    return "[[" + column0 + "],[" + column1 + "]]";
}

// The first level after its tutorial, the merged car of the tutorial in column 1: pressing fight wins
// it in about 17 seconds, and nothing is written between the start and the level end.
const std::string kBefore = R"({"Resources":{"Money":50},"LevelNumber":0,"MoneyCount":0,"GameFieldValues":)" +
                            Grid(R"({"MergeIndex":1,"Cost":450})") +
                            R"(,"OpenRowsCount":1,"LastOpenCarIndex":1,"BuyContentCosts":{"Car":300,"Row":1000},)"
                            R"("isOnVibration":true,"isOnSounds":true,"isOnBackgroundSound":true,"TutorialIndex":4})";
// What the game has always stored after that win (the level's reward and its soldiers' death money,
// the next level, its tutorial from the start): the level end is one write now, the same record.
const std::string kAfter = R"({"Resources":{"Money":1500},"LevelNumber":1,"MoneyCount":0,"GameFieldValues":)" +
                           Grid(R"({"MergeIndex":1,"Cost":450})") +
                           R"(,"OpenRowsCount":1,"LastOpenCarIndex":1,"BuyContentCosts":{"Car":300,"Row":1000},)"
                           R"("isOnVibration":true,"isOnSounds":true,"isOnBackgroundSound":true,"TutorialIndex":0})";
constexpr const char* kDefaultRecord =
    R"({"Resources":{},"LevelNumber":0,"MoneyCount":0,"GameFieldValues":null,"OpenRowsCount":1,)"
    R"("LastOpenCarIndex":0,"BuyContentCosts":{},"isOnVibration":true,"isOnSounds":true,)"
    R"("isOnBackgroundSound":true,"TutorialIndex":0})";

class StoreKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!roadsiegetest::StraceWorks()) GTEST_SKIP() << "strace is not installed or may not trace here";
        ASSERT_TRUE(folder.Ok());
    }

    void Seed(const Store& values) {
        fs::create_directories(folder.Path() / "seed");
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File("seed/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        for (const auto& [key, value] : values) ASSERT_TRUE(store->Set(key, value));
    }

    // A fresh copy of the seeded folder.
    std::string Fresh(const std::string& name) {
        const fs::path dir = folder.Path() / name;
        fs::remove_all(dir);
        fs::copy(folder.Path() / "seed", dir, fs::copy_options::recursive);
        return dir.string();
    }

    static Store Read(const std::string& dir) {
        std::string error;
        // Opening recovers the write-ahead log as the game's next start would.
        auto store = engine::SqliteStore::Open((fs::path(dir) / "store.sqlite3").string(), error);
        EXPECT_NE(store, nullptr) << error;
        return store ? store->All() : Store{};
    }

    // The calls of `calls` the run makes to the store's database and log (counted from 1), and what it
    // leaves in the store. The writes that set up the shared-memory index when the store opens come
    // before any record is touched: a kill there is a kill before the start.
    std::vector<int> Calls(const std::string& calls, const std::string& args, Store& after) {
        const std::string dir = Fresh("count");
        const std::string trace = folder.File("trace.txt");
        const roadsiegetest::GameOutcome run = roadsiegetest::RunGame(args + " --data-dir " + dir, roadsiegetest::Strace("-y -o " + trace + " -e trace=" + calls));
        EXPECT_EQ(run.exit, 0) << run.output;
        after = Read(dir);
        std::ifstream in(trace);
        std::vector<int> store;
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.find("resumed>") != std::string::npos || line.find('(') == std::string::npos) continue;
            ++n;
            if (line.find("store.sqlite3") != std::string::npos && line.find("-shm>") == std::string::npos) store.push_back(n);
        }
        return store;
    }

    // Kills the run at each of the given calls of `calls` in turn and returns what each kill left.
    std::vector<Store> KillAt(const std::string& calls, const std::string& args, const std::vector<int>& at) {
        std::vector<Store> found;
        for (int n : at) {
            const std::string dir = Fresh("killed");
            roadsiegetest::RunGame(args + " --data-dir " + dir, roadsiegetest::Strace("-o /dev/null -e inject=" + calls + ":signal=KILL:when=" + std::to_string(n)));
            found.push_back(Read(dir));
        }
        return found;
    }

    // Each kill at a durable write (fdatasync) and at a write of a page (pwrite64) of the store left
    // `before` or `after`, and some left each (the kills bracket the moment).
    void ExpectBeforeOrAfter(const std::string& args, const Store& before, const Store& after) {
        int sawBefore = 0, sawAfter = 0;
        for (const char* calls : {"fdatasync,fsync", "pwrite64"}) ExpectBeforeOrAfter(calls, args, before, after, sawBefore, sawAfter);
        EXPECT_GT(sawBefore, 0);
        EXPECT_GT(sawAfter, 0);
    }
    void ExpectBeforeOrAfter(const std::string& calls, const std::string& args, const Store& before, const Store& after, int& sawBefore,
                             int& sawAfter) {
        SCOPED_TRACE(calls);
        Store end;
        const std::vector<int> at = Calls(calls, args, end);
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(end, after);
        const std::vector<Store> found = KillAt(calls, args, at);
        for (std::size_t n = 0; n < found.size(); ++n) {
            SCOPED_TRACE("killed at call " + std::to_string(at[n]) + " (" + std::to_string(n + 1) + " of " + std::to_string(at.size()) + ")");
            sawBefore += found[n] == before;
            sawAfter += found[n] == after;
            EXPECT_TRUE(found[n] == before || found[n] == after) << Describe(found[n]);
        }
    }

    static std::string Describe(const Store& store) {
        std::ostringstream out;
        for (const auto& [key, value] : store) out << key << " = " << value << "\n";
        return out.str();
    }

    engine::testing::TempFolder folder;
};

}  // namespace

TEST_F(StoreKillTest, AKillAnywhereInAWonLevelLeavesTheRecordFromBeforeItsEndOrFromAfterIt) {
    Seed({{"Brakkenfold", kBefore}});
    std::ofstream(folder.File("fight.txt")) << "at 2 press FightButton\n";
    // The win comes at 19.05 s; the run ends on the win's confetti.
    const std::string args = "--headless --seconds 19.5 --script " + folder.File("fight.txt");
    ExpectBeforeOrAfter(args, {{"Brakkenfold", kBefore}}, {{"Brakkenfold", kAfter}});
}

TEST_F(StoreKillTest, AKillWhileAnUnreadableRecordIsKeptAsideLosesNoneOfTheKeptTexts) {
    const Store before = {{"Brakkenfold", "not a record"},
                          {"Brakkenfold.unreadable.1", "kept 1"},
                          {"Brakkenfold.unreadable.2", "kept 2"},
                          {"Brakkenfold.unreadable.3", "kept 3"}};
    const Store after = {{"Brakkenfold", kDefaultRecord},
                         {"Brakkenfold.unreadable.1", "not a record"},
                         {"Brakkenfold.unreadable.2", "kept 1"},
                         {"Brakkenfold.unreadable.3", "kept 2"}};
    Seed(before);
    // The boot scene hands over to the game, which reads the record, after a second.
    const std::string args = "--headless --seconds 1.5";
    ExpectBeforeOrAfter(args, before, after);
}
