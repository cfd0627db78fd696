#pragma once
// The whole game played by the headless runner on a data folder of the test's own, as a player's
// script drives it: the exit code and the JSON report come back.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/event_log.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "config/campaign.hpp"
#include "config/core_config.hpp"
#include "core/events/event_manager.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"

namespace runnertest {

// A player who has been through the first level's tutorial (and lost the level): the fight button is
// there from the start.
inline constexpr const char* kTutorialDone = R"({"TutorialIndex":4})";

// What winning the level at this place of the list pays, from the game's own content.
inline int Reward(std::size_t place) {
    const Quarrix::CoreConfig* core = roadsiege::BuiltInContent()->Record<Quarrix::CoreConfig>("configs/core");
    return core && core->Campaign() ? core->Campaign()->levels.at(place).reward : -1;
}

// The shipped content, copied into `dir`, with the warlords' hit points set to `hp`. On level 17 (number
// 16) with one first-level car in the last open cell of every lane, the shipped warlords fall to the
// soldiers a car sends one at a time, and no enemy ever reaches a car; tougher ones break through.
inline std::shared_ptr<const engine::content::ContentStore> ContentWithWarlordHp(const std::filesystem::path& dir, float hp) {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(roadsiege::DefaultContentDir(), dir, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = dir / "configs/fighters.json";
    std::ifstream in(file);
    nlohmann::ordered_json fighters = nlohmann::ordered_json::parse(in);
    in.close();
    EXPECT_TRUE(fighters["items"].contains("warlordHp")) << "the warlord's tuning has moved";
    fighters["items"]["warlordHp"]["startHp"] = hp;
    std::ofstream(file, std::ios::trunc) << fighters.dump(2);
    std::vector<engine::content::LoadError> errors;
    auto content = roadsiege::LoadGameContent(dir, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    return content;
}

class RunnerGameTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;

    void SetUp() override { Quarrix::EventManager::ResetForTests(); }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    struct Run {
        int exit = -1;
        nlohmann::ordered_json report;
    };
    // A data folder whose store already holds `record`, as an earlier session of the app left it.
    void Seed(const std::string& dataName, const std::string& record) {
        std::filesystem::create_directories(folder.File(dataName));
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File(dataName + "/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set("Brakkenfold", record));
    }
    // With eventsName, the run's event-bus raises go to that file of the folder.
    Run Play(double seconds, const std::string& script = "", const std::string& dataName = "data", const std::string& eventsName = "",
             std::shared_ptr<const engine::content::ContentStore> content = nullptr) {
        engine::RunnerOptions options;
        options.seconds = seconds;
        options.dataDir = folder.File(dataName);
        options.reportPath = folder.File("report.json");
        if (!script.empty()) {
            options.scriptPath = folder.File("play.txt");
            std::ofstream(*options.scriptPath) << script;
        }
        std::shared_ptr<engine::OutputFile> events;
        if (!eventsName.empty()) {
            std::string error;
            events = roadsiege::OpenEventsFile(folder.File(eventsName), error);
            EXPECT_TRUE(events) << error;
        }
        engine::RunnerGame game = roadsiege::MakeGame(content ? content : roadsiege::BuiltInContent(), events);
        Run run;
        run.exit = engine::RunSession(options, game);
        Quarrix::EventManager::ResetForTests();
        std::ifstream in(*options.reportPath);
        if (in) run.report = nlohmann::ordered_json::parse(in, nullptr, false);
        return run;
    }
};

}  // namespace runnertest
