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

// Every test works on its own copy of the default content, so Replace can damage a file without
// touching the source folder. The data path is only named here and never created by the fixture,
// so whether it exists after a run tells if the game got as far as storing something.
class ContentOptionTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
    fs::path content = folder.Path() / "content";
    fs::path data = folder.Path() / "data";

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    }
    // Changes only the first match, and from must agree with the file's text down to its spacing.
    // The ASSERT leaves this helper alone, not the calling test: on a missing match the file stays
    // as it was, the failure is recorded and the test goes on.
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
    // RunGame passes this text to a shell and the paths are not quoted, so the temporary folder's
    // path must hold no spaces.
    std::string Args() const { return "--headless --seconds 2 --content " + content.string() + " --data-dir " + data.string(); }
};

}  // namespace

TEST_F(ContentOptionTest, AFolderOfItsOwnIsPlayed) {
    const Outcome run = Start(Args());
    EXPECT_EQ(run.exit, 0) << run.output;
    EXPECT_TRUE(fs::exists(data / "store.sqlite3"));
}

TEST_F(ContentOptionTest, AFaultInTheContentStopsTheGameBeforeAnythingRunsOrIsStored) {
    // Both edits leave valid JSON behind, so the run fails on the meaning of a value and not on
    // parsing. Two different files are damaged to show that the first fault does not hide the
    // second.
    Replace("configs/cars.json", "\"startHp\": 100", "\"startHp\": \"lots\"");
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

TEST_F(ContentOptionTest, ANegativeCycleOffsetIsAContentFault) {
    Replace("scenes/game.json", "\"cycleLevelOffset\": 5", "\"cycleLevelOffset\": -1");
    const Outcome run = Start(Args());
    EXPECT_EQ(run.exit, 4);
    // Indexes in a fault's path count from 0, so /roots/4/components/0 is the first component of
    // the fifth root.
    EXPECT_NE(run.output.find("scenes/game.json: /roots/4/components/0/cycleLevelOffset: 'cycleLevelOffset' must be 0 or more, got -1"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(data));
}
