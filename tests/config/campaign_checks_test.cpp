// The campaign's own checks at load: a copy of the game's content with one fault put in, and the
// fault named by its file and JSON pointer (nothing is played on content that fails them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "tests/engine/store/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Works on a copy in a temporary folder, so a fault can be written into real content without
// touching the shipped files.
class CampaignChecksTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    fs::path content = folder.Path() / "content";

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    }
    // Sets (or, with a discarded value, removes) the value at pointer in a content file.
    void Edit(const std::string& file, const std::string& pointer, const ordered_json& value) {
        ordered_json doc;
        {
            // The inner scope closes the reader before the same file is opened again and truncated
            // for writing.
            std::ifstream in(content / file);
            doc = ordered_json::parse(in);
        }
        const ordered_json::json_pointer at(pointer);
        // A discarded value stands for removal because null is itself a value a case needs to
        // write. For "/items/level2/spawnerConfig" the parent is "/items/level2" and the key
        // erased from it "spawnerConfig", so a removal needs a pointer of at least one step.
        if (value.is_discarded())
            doc[at.parent_pointer()].erase(at.back());
        else
            doc[at] = value;
        // The stream is a temporary, closed at the end of the statement, so the whole text is on
        // disk before the content is loaded.
        std::ofstream(content / file, std::ios::trunc) << doc.dump(2);
    }
    // Returns all the errors, not just the first, so the caller can check that one fault in the
    // content gives exactly one report.
    std::vector<std::string> Faults() {
        std::vector<engine::content::LoadError> errors;
        const auto loaded = roadsiege::LoadGameContent(content, errors);
        EXPECT_EQ(loaded, nullptr) << "content with a fault must not be played";
        std::vector<std::string> out;
        for (const auto& e : errors) out.push_back(e.ToString());
        return out;
    }
};

}  // namespace

TEST_F(CampaignChecksTest, TheShippedContentPassesThem) {
    std::vector<engine::content::LoadError> errors;
    EXPECT_NE(roadsiege::LoadGameContent(content, errors), nullptr);
    // Each error becomes its own failure, so one run lists all of them.
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
}

TEST_F(CampaignChecksTest, EachFaultIsNamedByItsFileAndPath) {
    struct Case {
        const char* what;
        const char* file;
        const char* pointer;
        ordered_json value;
        // Only the start is compared, which leaves out text that may change with the content: the
        // first case stops just before the number of levels.
        const char* expected;  // the start of the one fault reported
    };
    const ordered_json removed = ordered_json(ordered_json::value_t::discarded);
    // A nullptr value writes JSON null, a key that is present but names nothing, while removed
    // takes the key away. In the case with too few enemy lists the edit is in
    // configs/enemies.json, yet the report names the level, whose 5 posts the lists are measured
    // against.
    const Case cases[] = {
        {"a reward table shorter than the level list", "configs/rewards.json", "/levelRewards", ordered_json::array({100, 150}),
         "configs/rewards.json: /levelRewards: the reward table has 2 entries for "},
        {"the player's soldier in an enemy list", "configs/enemies.json", "/items/level3Lane2/enemySpawnStructs/1/RowFighter",
         "@templates/fighters/fighters#Soldier",
         "configs/enemies.json: /items/level3Lane2/enemySpawnStructs/1/RowFighter: 'templates/fighters/fighters#Soldier' is the player's fighter kind"},
        {"an enemy entry naming no fighter", "configs/enemies.json", "/items/level1Lane0/enemySpawnStructs/0/RowFighter", nullptr,
         "configs/enemies.json: /items/level1Lane0/enemySpawnStructs/0/RowFighter: an enemy list entry names no fighter kind"},
        {"a fighter kind that is no fighter", "configs/enemies.json", "/items/level2Lane4/enemySpawnStructs/2/RowFighter",
         "@templates/effects/merge", "configs/enemies.json: /items/level2Lane4/enemySpawnStructs/2/RowFighter: 'templates/effects/merge' is no fighter kind"},
        {"a car level without its spawner config", "configs/cars.json", "/items/level2/spawnerConfig", removed,
         "configs/cars.json: /items/level2/spawnerConfig: car level 2 has no spawner config"},
        {"a level with fewer enemy lists than posts", "configs/enemies.json", "/items/level4/configs",
         ordered_json::array({"@configs/enemies#level4Lane0"}), "templates/levels/campaign.json: /items/Level05: the level has 5 enemy posts but its enemy config has 1 lists"},
        {"a pop-up short of a picture", "scenes/game.json", "", nullptr, "scenes/game.json: the new-car pop-up has "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from a fresh copy. Otherwise the earlier faults would pile up and the
        // check for exactly one would fail from the second case on.
        fs::remove_all(content);
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
        // An empty pointer marks the case that is edited as plain text; its value is not used.
        if (std::string(c.pointer).empty()) {
            // The last picture of the pop-up goes.
            std::ifstream in(content / c.file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            const std::string icon = "\"name\": \"CarIcon3\"";
            const std::size_t at = text.find(icon);
            // The search depends on the exact spelling and spacing of the scene file. If that
            // changes, the test stops here instead of loading content with no fault in it.
            ASSERT_NE(at, std::string::npos);
            text.replace(at, icon.size(), "\"name\": \"CarIconGone\"");
            const std::string part = ", {\"type\": \"CarPopUpIcon\"}]";
            // Searching from the renamed icon finds the first matching component list after it.
            // The component is the last in that list, so putting back "]" keeps the JSON well
            // formed.
            const std::size_t from = text.find(part, at);
            ASSERT_NE(from, std::string::npos);
            text.replace(from, part.size(), "]");
            std::ofstream(content / c.file, std::ios::trunc) << text;
        } else {
            Edit(c.file, c.pointer, c.value);
        }
        const std::vector<std::string> faults = Faults();
        // Must stop the test when it fails, because the next line reads faults[0]. The message
        // shows up to two faults, enough to see what came in addition.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "no fault" : faults[0] + (faults.size() > 1 ? " / " + faults[1] : ""));
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // report begins with the expected text.
        EXPECT_EQ(faults[0].rfind(c.expected, 0), 0u) << faults[0];
    }
}
