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

// Gives each test its own copy of the default content to damage, and a data path that is
// deliberately not created: whether it exists after a run tells whether the game stored anything.
class ContentOptionTest : public ::testing::Test {
protected:
    // Must stay declared before the two paths, whose initialisers call it; members are initialised
    // in order of declaration.
    engine::testing::TempFolder folder;
    fs::path content = folder.Path() / "content";
    fs::path data = folder.Path() / "data";

    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test's body, so no test runs on a folder
        // that was not made.
        ASSERT_TRUE(folder.Ok());
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
    }
    // Changes only the first place where the text occurs. If it occurs nowhere, the assertion
    // fails the test and leaves the file as it was, but returns only from this helper: the calling
    // test goes on with unedited content.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(content / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const std::size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        s.replace(at, from.size(), to);
        // The whole text is in memory before the file is truncated. The temporary stream closes at
        // the end of this statement, so the edit is on disk before the game starts.
        std::ofstream(content / file, std::ios::trunc) << s;
    }
    std::string Args() const { return "--headless --seconds 2 --content " + content.string() + " --data-dir " + data.string(); }
};

}  // namespace

TEST_F(ContentOptionTest, AFolderOfItsOwnIsPlayed) {
    const Outcome run = Start(Args());
    EXPECT_EQ(run.exit, 0) << run.output;
    // The counterpart of the checks below that the data folder is absent: a run that goes ahead
    // does create it.
    EXPECT_TRUE(fs::exists(data / "store.sqlite3"));
}

TEST_F(ContentOptionTest, AFaultInTheContentStopsTheGameBeforeAnythingRunsOrIsStored) {
    // Two faults in two different files, so that one run has to report both and count 2, not stop
    // at the first.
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
    // The two rows fail different checks: -1 breaks the field's own lower limit, while 100000 is
    // refused only against the length of the level list. The second message is cut before that
    // length, so adding levels does not break the test.
    const struct {
        const char* offset;
        const char* says;
    } cases[] = {
        {"-1", "configs/campaign.json: /cycleLevelOffset: 'cycleLevelOffset' must be 0 or more, got -1"},
        {"100000", "configs/campaign.json: /cycleLevelOffset: Campaign: the levels repeat from place 100000 once the last is won, but there are only "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The old copy has to go first: fs::copy without an overwrite option throws when a file is
        // already there.
        fs::remove_all(content);
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
        // Relies on the default content having 10 here; if that changes, Replace fails and names
        // the missing text.
        Replace("configs/campaign.json", "\"cycleLevelOffset\": 10", std::string("\"cycleLevelOffset\": ") + c.offset);
        const Outcome run = Start(Args());
        EXPECT_EQ(run.exit, 4);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The data folder is shared by the rows and never cleared, so once one row stores
        // something, the rows after it fail here as well.
        EXPECT_FALSE(fs::exists(data));
    }
}

// Numbers that would make a level that never ends (a fight that never finishes, a win screen that
// never shows, a frame that never does), the ones that would leave the game stuck or cost the player,
// and files that cannot be read safely, are faults of the content, each named where it is written.
TEST_F(ContentOptionTest, ValuesThatWouldHangOrLockTheGameAndUnsafeFilesAreContentFaults) {
    struct Case {
        std::string file, from, to, says;
    };
    // 1e30 is a finite double and is stopped by the field's range, while 1e400 is beyond what a
    // double can hold and is reported as too large. The NUL row gives its length, 13, which is the
    // 12 visible characters and the NUL; without it the string would end before the NUL and the
    // edit would change nothing.
    const Case cases[] = {
        {"configs/fighters.json", "\"attackSpeed\": 1.4}", "\"attackSpeed\": 1e7}",
         "configs/fighters.json: /items/soldierAttack/attackSpeed: 'attackSpeed' must be from 0.05 to 20, got 1e+07"},
        {"configs/fighters.json", "\"attackSpeed\": 1.4}", "\"attackSpeed\": 1e30}", "'attackSpeed' must be from 0.05 to 20, got 1e+30"},
        {"scenes/game.json", "\"openWinWindowTime\": 3", "\"openWinWindowTime\": 1e30", "'openWinWindowTime' must be from 0 to 60, got 1e+30"},
        {"configs/fighters.json", "\"speed\": 1.5,", "\"speed\": 0,", "/items/soldierMove/speed: 'speed' must be from 0.01 to 100, got 0"},
        {"configs/fighters.json", "\"speed\": 1.5,", "\"speed\": 1e30,", "'speed' must be from 0.01 to 100, got 1e+30"},
        {"configs/fighters.json", "\"damage\": 3,", "\"damage\": 0,", "/items/soldierAttack/damage: 'damage' must be from 0.01 to 1e+06, got 0"},
        {"scenes/game.json", "\"startMoneyValue\": 500", "\"startMoneyValue\": -1", "'startMoneyValue' must be from 0 to 1e+09, got -1"},
        {"configs/fighters.json", "\"damage\": 3,", "\"damage\": 1e400,", "configs/fighters.json: /items/soldierAttack/damage: the number 1e400 is too large"},
        {"configs/fighters.json", "\"damage\": 3,", "\"damage\": 3, \"$comment\": " + std::string(100000, '[') + std::string(100000, ']') + ",",
         "configs/fighters.json: /items/soldierAttack/$comment/0/0/0/"},
        {"configs/fighters.json", "\"damage\": 3,", "\"damage\": 3, \"damage\": 30,",
         "configs/fighters.json: /items/soldierAttack/damage: the key 'damage' is written twice in this object"},
        {"configs/fighters.json", "\"damage\": 3,", std::string("\"damage\": 3,\0", 13), "configs/fighters.json: holds a NUL byte at line"},
    };
    for (const Case& c : cases) {
        // Shortened because the row of nested brackets is over 200000 characters long.
        SCOPED_TRACE(c.to.substr(0, 40));
        // Several rows edit the same text, so each needs fresh content: after the first row
        // "attackSpeed": 1.4} is gone, and the second row's Replace would not find it.
        fs::remove_all(content);
        fs::copy(roadsiege::DefaultContentDir(), content, fs::copy_options::recursive);
        Replace(c.file, c.from, c.to);
        const Outcome run = Start(Args());
        EXPECT_EQ(run.exit, 4) << run.output;
        // Looks for the message in the whole output but prints only its first 2000 characters on
        // failure, since the path of the nested row can be very long.
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_FALSE(fs::exists(data));
    }
}
