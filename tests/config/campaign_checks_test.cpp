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

// Damages one value at a time in a private copy of the content and compares the loader's complaint
// with the text expected for it. The fixture makes the copy, Edit rewrites a single JSON file in
// it, and Faults loads the result and hands back the errors as text. The table-driven test
// restores the copy before each case, so a fault can come only from that case's edit. This rests
// on the untouched copy loading without errors, which has a test of its own.
class CampaignChecksTest : public ::testing::Test {
protected:
    // Must stay declared before content: members are initialised in order of declaration, and
    // content's path is built from this folder's.
    engine::testing::TempFolder folder;
    fs::path content = folder.Path() / "content";

    void SetUp() override {
        // A fatal failure here leaves SetUp before the copy is made, and the test body is then not
        // run.
        ASSERT_TRUE(folder.Ok());
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    }
    // Sets (or, with a discarded value, removes) the value at pointer in a content file.
    void Edit(const std::string& file, const std::string& pointer, const ordered_json& value) {
        // The ordered kind of JSON keeps members in the file's order, so writing the document back
        // does not reorder them.
        ordered_json doc;
        {
            // The inner scope closes this stream before the same path is opened for truncation
            // below.
            std::ifstream in(content / file);
            doc = ordered_json::parse(in);
        }
        const ordered_json::json_pointer at(pointer);
        // An array element goes by its number and an object member by its key, so the parent's
        // type decides how the last token is read. For "/levels/4/lanes/4" the parent is the lanes
        // array and element 4 is erased; for "/items/level2/spawnerConfig" the key is erased. A
        // value that is not discarded is assigned, which also creates a missing last key, as the
        // misspelt "confg" case needs.
        if (value.is_discarded() && doc[at.parent_pointer()].is_array())
            doc[at.parent_pointer()].erase(std::stoul(at.back()));
        else if (value.is_discarded())
            doc[at.parent_pointer()].erase(at.back());
        else
            doc[at] = value;
        // The temporary stream is flushed and closed at the end of this statement, so the next
        // load reads the whole file.
        std::ofstream(content / file, std::ios::trunc) << doc.dump(2);
    }
    // Expects the load to fail and returns the error texts in the order reported. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value; a load that
    // wrongly succeeds is recorded, and the list still goes back to the caller.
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
    // Not an ASSERT, so that the errors are still listed when the load fails.
    EXPECT_NE(roadsiege::LoadGameContent(content, errors), nullptr);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
}

TEST_F(CampaignChecksTest, EachFaultIsNamedByItsFileAndPath) {
    struct Case {
        const char* what;
        const char* file;
        const char* pointer;
        ordered_json value;
        const char* expected;  // the start of the one fault reported
    };
    // Marks a case that takes the value out altogether. It differs from nullptr, which leaves the
    // field in place holding a JSON null; the loader is tested on both.
    const ordered_json removed = ordered_json(ordered_json::value_t::discarded);
    // The place reported is not always the place edited. Removing lane 4 leaves lanes 0 to 3 for
    // five posts, so the fault points at the whole lanes array; removing a component is reported
    // on the one that needs it. In the circle case only lane 0 is edited: lane 1 must already take
    // lane 0's list in the shipped content. "~1" in a pointer stands for a slash inside a key.
    const Case cases[] = {
        {"a reward that takes money", "configs/campaign.json", "/levels/3/reward", -5,
         "configs/campaign.json: /levels/3/reward: 'reward' must be 0 or more, got -5"},
        {"the player's soldier in an enemy list", "configs/campaign.json", "/levels/3/lanes/0/enemies/1/RowFighter", "@templates/fighters/fighters#Soldier",
         "configs/campaign.json: /levels/3/lanes/0/enemies/1/RowFighter: 'templates/fighters/fighters#Soldier' is the player's fighter kind"},
        {"an enemy entry naming no fighter", "configs/campaign.json", "/levels/1/lanes/0/enemies/0/RowFighter", nullptr,
         "configs/campaign.json: /levels/1/lanes/0/enemies/0/RowFighter: an EnemySpawnStruct's 'RowFighter' must name a template, not none"},
        {"a fighter kind that is no fighter", "configs/campaign.json", "/levels/2/lanes/0/enemies/2/RowFighter", "@templates/effects/merge",
         "configs/campaign.json: /levels/2/lanes/0/enemies/2/RowFighter: 'templates/effects/merge' cannot be used here: its root must carry a BaseColumnFighter"},
        {"a level with fewer lanes than enemy posts", "configs/campaign.json", "/levels/4/lanes/4", removed,
         "configs/campaign.json: /levels/4/lanes: the level has 4 lanes for the 5 enemy posts of 'templates/field/test_level'"},
        {"a lane that takes the list of a lane the level does not have", "configs/campaign.json", "/levels/1/lanes/1/sameAs", 7,
         "configs/campaign.json: /levels/1/lanes/1/sameAs: Campaign: the level has 5 lanes (0 to 4); there is no lane 7"},
        {"lanes that take each other's lists", "configs/campaign.json", "/levels/1/lanes/0", ordered_json{{"sameAs", 1}},
         "configs/campaign.json: /levels/1/lanes/0/sameAs: Campaign: the sameAs of lanes 0, 1 go round in a circle"},
        {"a level that is no level", "configs/campaign.json", "/levels/2/template", "@templates/cars/car",
         "configs/campaign.json: /levels/2/template: 'templates/cars/car' cannot be used here: its root must carry a LevelController"},
        {"a car level without its spawner config", "configs/cars.json", "/items/level2/spawnerConfig", removed,
         "configs/cars.json: /items/level2/spawnerConfig: car level 2 has no spawner config"},
        {"a fighter without the component it walks with", "templates/fighters/fighters.json", "/items/Grunt/root/components/1", removed,
         "templates/fighters/fighters.json: /items/Grunt/root/components/0: a Fighter needs a FighterMoveComponent on its node"},
        {"a fighter without its config", "templates/fighters/fighters.json", "/items/Grunt/root/components/0/config", nullptr,
         "templates/fighters/fighters.json: /items/Grunt/root/components/0: a Fighter's 'config' must name a GeneralFighterConfig, not none"},
        {"a fighter config without one of its parts", "configs/fighters.json", "/items/grunt/moveConfig", nullptr,
         "configs/fighters.json: /items/grunt/moveConfig: a GeneralFighterConfig's 'moveConfig' must name a FighterMoveConfig, not none"},
        {"a prison door's lock that cannot drop", "templates/prison/enemy_post.json", "/root/children/0/children/2/children/1/components/1", removed,
         "templates/prison/enemy_post.json: /root/children/0/children/2/children/1/components/0: a DoorLock needs a Rigidbody on its node"},
        {"a level's field that cannot buy a car", "templates/field/first_level.json", "/root/children/0/components/3", removed,
         "templates/levels/tutorial.json: the level 'templates/levels/tutorial': the field 'GameField' carries no BuyCellContentHandler"},
        {"a variant overriding a field its base's component does not have", "templates/fighters/fighters.json",
         "/items/Shield/root/overrides/./Fighter/confg", "@configs/fighters#shield",
         "templates/fighters/fighters.json: /items/Shield/root/overrides/./Fighter/confg: a Fighter has no field 'confg'; its fields are: isPlayer, config; "
         "did you mean 'config'?"},
        {"a variant overriding a node its base does not have", "templates/fighters/fighters.json", "/items/Shield/root/overrides/Looks~1Bdy",
         ordered_json{{"scale", 0.5}},
         "templates/fighters/fighters.json: /items/Shield/root/overrides/Looks~1Bdy: the template built here has no node at 'Looks/Bdy': 'Looks' has no child "
         "'Bdy' (its children: Body, DeathEffectPoint, Head, Horns, HpBar, Shadow); did you mean 'Body'?"},
        {"a variant that takes a required part away", "templates/fighters/fighters.json", "/items/Shield/root/overrides/./Fighter/config", nullptr,
         "templates/fighters/fighters.json: /items/Shield/root/overrides/./Fighter/config: a Fighter's 'config' must name a GeneralFighterConfig, not none "
         "(in 'templates/fighters/fighters#Shield' at '.')"},
        {"a pop-up short of a picture", "scenes/game.json", "", nullptr, "scenes/game.json: the new-car pop-up has "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the previous case's edit would remain, and the copy below, which has no
        // overwrite option, would throw on files already there.
        fs::remove_all(content);
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
        // An empty pointer selects this edit on the raw text, since it changes two places and Edit
        // changes one.
        if (std::string(c.pointer).empty()) {
            // The last picture of the pop-up goes.
            std::ifstream in(content / c.file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            const std::string icon = "\"name\": \"CarIcon3\"";
            const std::size_t at = text.find(icon);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, icon.size(), "\"name\": \"CarIconGone\"");
            // The leading comma goes with the entry and the closing bracket is put back, so the
            // JSON stays valid. The match depends on the file's exact spacing and on the entry
            // being last in its list.
            const std::string part = ", {\"type\": \"CarPopUpIcon\"}]";
            // The search starts at the renamed icon, so an earlier picture's entry is not cut
            // instead.
            const std::size_t from = text.find(part, at);
            ASSERT_NE(from, std::string::npos);
            text.replace(from, part.size(), "]");
            std::ofstream(content / c.file, std::ios::trunc) << text;
        } else {
            Edit(c.file, c.pointer, c.value);
        }
        const std::vector<std::string> faults = Faults();
        // One edit must give exactly one fault, with no follow-on errors. Being fatal, this also
        // guards the indexing below, and it ends the test without running the later cases.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "no fault" : faults[0] + (faults.size() > 1 ? " / " + faults[1] : ""));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(faults[0].rfind(c.expected, 0), 0u) << faults[0];
    }
}
