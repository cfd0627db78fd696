// The files the game is asked to write (--report, --events): one it cannot write to the end fails the
// run with exit code 1 and a message naming it, and whatever bytes the store holds reach the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"
#include "tests/app/run_game.hpp"

namespace {

using roadsiegetest::RunGame;

}  // namespace

TEST(OutputOptions, AFileTheDiskCannotTakeIsExitOneWithItsName) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    struct Case {
        std::string options;
        std::string message;
    };
    const Case cases[] = {
        {"--report /dev/full", "roadsiege: cannot write the report '/dev/full': No space left on device"},
        {"--events /dev/full", "roadsiege: cannot write the events file '/dev/full': No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const roadsiegetest::GameOutcome run = RunGame("--headless --seconds 2 --data-dir " + folder.File("data") + " " + c.options);
        EXPECT_EQ(run.exit, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// A kept unreadable record is whatever bytes were stored, invalid UTF-8 included: the report shows
// them as \xNN rather than fail to be written.
TEST(OutputOptions, TheReportShowsBytesThatAreNotUtf8AsEscapes) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::filesystem::create_directories(folder.File("data"));
    {
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File("data/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set("Brakkenfold", "{\"LevelNumber\":\xC0\xAF}"));
        ASSERT_TRUE(store->Set("odd \xFF key", "\xFE"));
    }
    const std::string report = folder.File("report.json");
    for (int start = 0; start < 2; ++start) {  // the second start finds the text already kept
        const roadsiegetest::GameOutcome run = RunGame("--headless --seconds 2 --data-dir " + folder.File("data") + " --report " + report);
        ASSERT_EQ(run.exit, 0) << run.output;
        std::ifstream in(report);
        const nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        EXPECT_EQ(parsed["store"]["Brakkenfold.unreadable.1"], "{\"LevelNumber\":\\xC0\\xAF}");
        EXPECT_EQ(parsed["store"]["odd \\xFF key"], "\\xFE");
        EXPECT_EQ(parsed["save"]["LevelNumber"], 0);
    }
}
