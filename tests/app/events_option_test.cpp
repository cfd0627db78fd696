// The game started with --events FILE: every event-bus raise of the run lands in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/run_game.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

using Outcome = roadsiegetest::GameOutcome;

Outcome Start(const std::string& args) { return roadsiegetest::RunGame(args); }

}  // namespace

TEST(EventsOption, WritesOneJsonLinePerRaiseFromTheStartOfTheRun) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string events = folder.File("events.jsonl");
    const Outcome run = Start("--headless --seconds 2 --data-dir " + folder.File("data") + " --events " + events);
    // An ASSERT, because after a failed run there may be no events file worth reading below.
    ASSERT_EQ(run.exit, 0) << run.output;
    std::ifstream in(events);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    // Only the first line is read, and it has to be a complete JSON value by itself: parse throws
    // on anything else, which fails the test.
    const nlohmann::json line = nlohmann::json::parse(first);
    EXPECT_EQ(line["id"], "StartNewLevel") << "the game scene's first raise";
    EXPECT_EQ(line["args"], nlohmann::json::array());
    EXPECT_GT(line["frame"].get<int>(), 0);
}

TEST(EventsOption, AFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string data = folder.File("data");
    // The folders above the file do not exist, so it cannot be opened for writing. The data folder
    // lies elsewhere and would be usable, which makes its absence afterwards a sign that the run
    // stopped before storing anything.
    const Outcome run = Start("--headless --seconds 1 --data-dir " + data + " --events " + folder.File("no/such/folder/events.jsonl"));
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.output.find("cannot write the events file"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing ran";
}
