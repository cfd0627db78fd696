// The game started with --events FILE: every event-bus raise of the run lands in the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/temp_folder.hpp"

namespace {

struct Outcome {
    int exit = -1;
    std::string output;
};

Outcome Start(const std::string& args) {
    const std::string command = std::string(ROADSIEGE_BINARY) + " " + args + " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(EventsOption, WritesOneJsonLinePerRaiseFromTheStartOfTheRun) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string events = folder.File("events.jsonl");
    const Outcome run = Start("--headless --seconds 2 --data-dir " + folder.File("data") + " --events " + events);
    ASSERT_EQ(run.exit, 0) << run.output;
    std::ifstream in(events);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    const nlohmann::json line = nlohmann::json::parse(first);
    EXPECT_EQ(line["id"], "StartNewLevel") << "the game scene's first raise";
    EXPECT_EQ(line["args"], nlohmann::json::array());
    EXPECT_GT(line["frame"].get<int>(), 0);
}

TEST(EventsOption, AFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string data = folder.File("data");
    const Outcome run = Start("--headless --seconds 1 --data-dir " + data + " --events " + folder.File("no/such/folder/events.jsonl"));
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.output.find("cannot write the events file"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing ran";
}
