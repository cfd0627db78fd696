// The game started as a player or designer starts it, with --content naming a folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/run_game.hpp"
#include "app/game_install.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

using Outcome = roadsiegetest::GameOutcome;

Outcome Start(const std::string& args) { return roadsiegetest::RunGame(args); }

class ContentOptionTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
    fs::path content = folder.Path() / "content";
    fs::path data = folder.Path() / "data";

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    }
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(content / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const std::size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        s.replace(at, from.size(), to);
        std::ofstream(content / file, std::ios::trunc) << s;
    }
    std::string Args() const { return "--headless --seconds 2 --content " + content.string() + " --data-dir " + data.string(); }
};

}  // namespace

TEST_F(ContentOptionTest, AFolderOfItsOwnIsPlayed) {
    const Outcome run = Start(Args());
    EXPECT_EQ(run.exit, 0) << run.output;
    EXPECT_TRUE(fs::exists(data / "store.sqlite3"));
}

TEST_F(ContentOptionTest, AFaultInTheContentStopsTheGameBeforeAnythingRunsOrIsStored) {
    Replace("configs/cars.json", "\"startHp\": 30", "\"startHp\": \"lots\"");
    Replace("templates/field/cell.json", "\"type\": \"CellDragBox\"", "\"type\": \"CellDragBocks\"");
    const Outcome run = Start(Args());
    EXPECT_EQ(run.exit, 4);
    EXPECT_NE(run.output.find("configs/cars.json: /items/hp/startHp: expected a finite number, got \"lots\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("templates/field/cell.json: /root/children/1/components/0/type: no component type is named 'CellDragBocks'"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("2 fault(s)"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(data)) << "nothing may be stored when the content cannot be used";
}

// Where the level list starts again must lie inside it.
TEST_F(ContentOptionTest, ACycleOffsetOutsideTheLevelListIsAContentFault) {
    const struct {
        const char* offset;
        const char* says;
    } cases[] = {
        {"-1", "configs/campaign.json: /cycleLevelOffset: 'cycleLevelOffset' must be 0 or more, got -1"},
        {"100000", "configs/campaign.json: /cycleLevelOffset: Campaign: the levels repeat from place 100000 once the last is won, but there are only "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        fs::remove_all(content);
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
        Replace("configs/campaign.json", "\"cycleLevelOffset\": 10", std::string("\"cycleLevelOffset\": ") + c.offset);
        const Outcome run = Start(Args());
        EXPECT_EQ(run.exit, 4);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(data));
    }
}
