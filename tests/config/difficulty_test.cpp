// The difficulty knob on the game's content: every enemy kind's hit points and blows scaled, nothing
// of the player's side touched, and a record an enemy shares with the player's side refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "battle/fighter/fighter.hpp"
#include "config/car_config.hpp"
#include "config/fighter_config.hpp"
#include "config/hp_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "tests/app/run_game.hpp"
#include "tests/engine/store/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Compares what the loader yields with and without a difficulty factor, then checks the game's own
// handling of it from outside. Kinds and CarHitPoints reduce loaded content to plain numbers, so
// two loads can be set side by side. The sharing test edits a temporary copy and loads it twice,
// first unscaled and then scaled. The recording test runs the game three times and judges it by
// exit code and output.
struct Kind {
    bool player = false;
    float hp = 0.f, damage = 0.f;
};

// Every fighter kind of the content, by template id.
std::map<std::string, Kind> Kinds(const engine::content::ContentStore& content) {
    std::map<std::string, Kind> out;
    // Needed only while the templates are read: the numbers are copied into Kind, so nothing
    // returned refers to this world.
    engine::World scratch;
    for (const std::string& id : content.TemplateIds()) {
        const auto* fighter = scratch.Prototype(*content.FindTemplate(id)).GetComponent<Quarrix::Roadsiege::Fighter>();
        // Templates that carry no Fighter, or one without a config, have no numbers to compare and
        // are left out.
        if (!fighter || !fighter->config) continue;
        out[id] = Kind{fighter->IsPlayer(), fighter->config->HpConfig().StartHp(), fighter->config->AttackConfig().Damage()};
    }
    return out;
}

std::vector<float> CarHitPoints(const engine::content::ContentStore& content) {
    std::vector<float> out;
    for (const auto& [origin, car] : content.Records<Quarrix::Roadsiege::CarConfig>()) out.push_back(car->HpConfig()->StartHp());
    return out;
}

}  // namespace

TEST(Difficulty, ScalesEveryEnemyKindAndNothingOfThePlayersSide) {
    std::vector<engine::content::LoadError> errors;
    const auto authored = roadsiege::LoadGameContent(roadsiege::DefaultContentDir(), errors);
    ASSERT_TRUE(authored);
    const std::map<std::string, Kind> before = Kinds(*authored);
    int enemies = 0, players = 0;
    // The conditional picks which of the two counters is raised. Both must end above zero, or the
    // comparison below could pass without having tested one of the sides.
    for (const auto& [id, kind] : before) (kind.player ? players : enemies) += 1;
    ASSERT_GT(enemies, 0);
    ASSERT_GT(players, 0);
    // One factor below 1 and two above; all three are exact in binary, so the cast to float below
    // loses nothing.
    for (const double factor : {0.25, 2.5, 8.0}) {
        SCOPED_TRACE(factor);
        const auto scaled = roadsiege::LoadGameContent(roadsiege::DefaultContentDir(), errors, factor);
        ASSERT_TRUE(scaled);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        const std::map<std::string, Kind> after = Kinds(*scaled);
        // Equal sizes, together with the lookup of every earlier id below, mean that both loads
        // hold the same kinds.
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [id, kind] : before) {
            SCOPED_TRACE(id);
            // An enemy with 40 hit points is expected at 100 for a factor of 2.5, while a player's
            // fighter keeps its 40.
            const float k = kind.player ? 1.f : static_cast<float>(factor);
            EXPECT_FLOAT_EQ(after.at(id).hp, kind.hp * k);
            EXPECT_FLOAT_EQ(after.at(id).damage, kind.damage * k);
        }
        EXPECT_EQ(CarHitPoints(*scaled), CarHitPoints(*authored)) << "a car's body is the player's";
    }
}

TEST(Difficulty, ARecordAnEnemySharesWithThePlayersSideIsRefused) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const fs::path content = folder.Path() / "content";
    fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    nlohmann::ordered_json fighters;
    {
        std::ifstream in(content / "configs/fighters.json");
        fighters = nlohmann::ordered_json::parse(in);
    }
    // Checked first because operator[] on a JSON object adds a missing key, so the edit below
    // would otherwise invent a grunt.
    ASSERT_TRUE(fighters["items"].contains("grunt") && fighters["items"].contains("soldierHp")) << "the fighters' tuning has moved";
    // The grunt now draws its hit points from the record the Soldier uses, so scaling one would
    // scale the other.
    fighters["items"]["grunt"]["hpConfig"] = "@configs/fighters#soldierHp";
    std::ofstream(content / "configs/fighters.json", std::ios::trunc) << fighters.dump(2);

    std::vector<engine::content::LoadError> errors;
    EXPECT_TRUE(roadsiege::LoadGameContent(content, errors)) << "as authored, sharing is no fault";
    // The same list is passed to the next load, so it has to be empty here for the count of one
    // below to belong to the scaled load.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(roadsiege::LoadGameContent(content, errors, 2.0), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "configs/fighters.json");
    // The fault points at the shared record, not at the grunt's reference to it that was edited.
    EXPECT_EQ(errors[0].pointer, "/items/soldierHp");
    EXPECT_NE(errors[0].message.find("--difficulty cannot scale 'configs/fighters#soldierHp' for the enemies alone: fighter kind "
                                     "'templates/fighters/fighters#Soldier' uses it too"),
              std::string::npos)
        << errors[0].message;
}

// Played at another difficulty the content is not the folder's as authored: a recording carries the
// factor, and is replayed only at the same.
TEST(Difficulty, ARecordingIsReplayedOnlyAtTheDifficultyItWasMadeAt) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string recording = folder.File("harder.recording");
    // Each run gets a data folder of its own, so nothing saved by one run can affect the next.
    const roadsiegetest::GameOutcome made = roadsiegetest::RunGame("--headless --seconds 2 --difficulty 2 --data-dir " + folder.File("made") +
                                                                  " --record " + recording);
    ASSERT_EQ(made.exit, 0) << made.output;
    const roadsiegetest::GameOutcome plain = roadsiegetest::RunGame("--headless --replay " + recording + " --data-dir " + folder.File("plain"));
    EXPECT_EQ(plain.exit, 4) << plain.output;
    // The output must also name the factor, so that an exit with 4 for some other reason does not
    // pass.
    EXPECT_NE(plain.output.find("-difficulty-2"), std::string::npos) << plain.output;
    // The control: the same recording with the matching factor has to replay, which shows that the
    // difficulty alone caused the refusal.
    const roadsiegetest::GameOutcome same = roadsiegetest::RunGame("--headless --replay " + recording + " --difficulty 2 --data-dir " +
                                                                  folder.File("same"));
    EXPECT_EQ(same.exit, 0) << same.output;
}
