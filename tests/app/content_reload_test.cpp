// The content folder loaded again while the game runs (the window's --watch): in the middle of a fight
// the level starts again on the edited content, the stored record kept and the old content let go; an
// edit with faults changes nothing and says what is wrong, where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "app/game_world.hpp"
#include "app/runner_game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/runner.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// The first level's lane without the ally post (its second, after the first's list): three grunts in
// the shipped content.
constexpr const char* kLaneList = R"(]},
        {"enemies": [)";
constexpr const char* kGrunt = R"(
          {"RowFighter": "@templates/fighters/fighters#Grunt", "SpawnTime": 1},)";

TEST(ContentReload, MidFightTheLevelStartsAgainOnTheEditedContentAndABrokenEditChangesNothing) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    Quarrix::EventManager::ResetForTests();
    const fs::path content = folder.File("content");
    fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    const fs::path waves = content / "configs/campaign.json";
    std::string text;
    {
        std::ifstream in(waves);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t list = text.find(kLaneList);
    ASSERT_NE(list, std::string::npos) << "the first level's wave list moved: mend this test's edit";

    std::vector<engine::content::LoadError> errors;
    std::shared_ptr<const engine::content::ContentStore> first = roadsiege::LoadGameContent(content, errors);
    ASSERT_TRUE(first) << errors.size();
    std::weak_ptr<const engine::content::ContentStore> old = first;

    const std::string script = folder.File("play.txt");
    std::ofstream(script) << "at 2 press BuyCarButton\nat 2.5 press BuyCarButton\nat 3.5 dragcell 0 0 1 0 0.5\n"
                             "at 4.5 press ClosePopUpButton\nat 5 press FightButton\n";
    engine::RunnerOptions options;
    options.frames = 900;
    options.dataDir = folder.File("data");
    options.scriptPath = script;
    options.reportPath = folder.File("report.json");
    options.recordInMemory = true;
    engine::RunnerGame game = roadsiege::MakeGame(std::move(first));
    nlohmann::ordered_json atReload;
    std::vector<engine::content::LoadError> brokenErrors;
    bool reloaded = false, brokenRefused = false;
    std::string recording;
    game.betweenFrames = [&](engine::World& world) {
        const std::uint64_t frame = world.time.frameCount;
        if (frame == 600) {
            // Ten seconds in: the fight is on, fighters on both sides.
            atReload = roadsiege::FightReport(world);
            game.build = nullptr;  // the content's last owner is now the world
            std::string edited = text;
            edited.insert(list + std::string(kLaneList).size(), std::string(kGrunt) + kGrunt);
            std::ofstream(waves, std::ios::trunc) << edited;
            std::vector<engine::content::LoadError> none;
            reloaded = roadsiege::ReloadContentFolder(world, content, none);
            EXPECT_TRUE(none.empty());
            EXPECT_TRUE(old.expired()) << "the old content is let go once nothing built from it is left";
        }
        if (frame == 700) {
            std::string broken = text;
            broken.replace(broken.find("\"SpawnTime\": 8}"), 15, "\"SpawnTime\": \"soon\"}");
            std::ofstream(waves, std::ios::trunc) << broken;
            brokenRefused = !roadsiege::ReloadContentFolder(world, content, brokenErrors);
        }
        if (frame == 899) {
            if (auto* recorder = world.GetSubsystem<engine::Recorder>()) recording = recorder->Text(world);
        }
    };
    ASSERT_EQ(engine::RunSession(options, game), engine::kExitOk);
    Quarrix::EventManager::ResetForTests();
    ASSERT_TRUE(reloaded);
    ASSERT_TRUE(atReload.is_object());
    EXPECT_GT(atReload["columns"][0]["players"].get<int>() + atReload["columns"][1]["players"].get<int>(), 0) << atReload.dump();

    std::ifstream in(*options.reportPath);
    const nlohmann::json report = nlohmann::json::parse(in);
    // The level as the stored record has it (a first start: nothing stored since), on the new list.
    EXPECT_EQ(report["level"], (nlohmann::json{{"index", 0}, {"template", 0}, {"state", "Start"}}));
    EXPECT_EQ(report["money"], 500);
    EXPECT_EQ(report["screens"], nlohmann::json::array({"GamePlayScreen"}));
    EXPECT_EQ(report["fight"]["columns"][1]["enemiesToCome"], 5);
    EXPECT_EQ(report["fight"]["columns"][1]["enemies"], 0);

    ASSERT_TRUE(brokenRefused);
    ASSERT_EQ(brokenErrors.size(), 1u);
    EXPECT_EQ(brokenErrors[0].ToString(), "configs/campaign.json: /levels/0/lanes/0/enemies/1/SpawnTime: expected a finite number, got \"soon\"");
    // A recording of it says that the content changed, so that no replay takes it for one game.
    EXPECT_NE(recording.find("\nframe 601 content "), std::string::npos) << recording;
}

}  // namespace
