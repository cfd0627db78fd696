// The player's pause and the reset of progress, played by the headless runner as a player would.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/content/runner_fixture.hpp"

using nlohmann::ordered_json;
using runnertest::RunnerGameTest;

namespace {

const char* kTutorialPlay =
    "at 2.0 press BuyCarButton\n"
    "at 2.5 press BuyCarButton\n"
    "at 3.5 dragcell 0 0 1 0 0.5\n"
    "at 4.5 press ClosePopUpButton\n"
    "at 5.0 press FightButton\n";

// The game's own state, without the run's clock.
ordered_json Game(const ordered_json& report) {
    ordered_json out;
    for (const char* key : {"level", "money", "screens", "field", "fight", "levelMoney", "hud"}) out[key] = report[key];
    return out;
}

}  // namespace

// Five seconds of pause in the middle of the fight change nothing of the game: resumed, it goes on
// as if the pause had not been, five seconds later on the run's clock.
TEST_F(RunnerGameTest, APauseHoldsTheFightStillAndResumingGoesOnAsIfThereHadBeenNone) {
    const Run straight = Play(16.0, kTutorialPlay, "straight");
    const Run paused = Play(13.5, std::string(kTutorialPlay) + "at 9 press PauseButton\n", "paused");
    const Run resumed = Play(21.0, std::string(kTutorialPlay) + "at 9 press PauseButton\nat 14 press ResumeButton\n", "resumed");
    // The press lands as the touch ends, a frame after it began; that frame is still played whole.
    const Run atPause = Play(541.0 / 60.0, kTutorialPlay, "atPause");
    ASSERT_EQ(straight.exit, 0);
    ASSERT_EQ(paused.exit, 0);
    ASSERT_EQ(resumed.exit, 0);
    ASSERT_EQ(atPause.exit, 0);
    EXPECT_EQ(paused.report["paused"], true);
    EXPECT_EQ(resumed.report["paused"], false);
    EXPECT_EQ(straight.report["paused"], false);
    EXPECT_EQ(Game(paused.report), Game(atPause.report)) << "nothing moved during the pause";
    EXPECT_EQ(Game(resumed.report), Game(straight.report)) << "the fight went on from where it stood";
    EXPECT_GT(paused.report["fight"]["columns"][1]["players"].get<int>(), 0) << "the pause fell in the fight";
}

// The music switch is in two places, the settings bar and the pause panel: each shows the record.
TEST_F(RunnerGameTest, ThePausePanelsSoundSwitchesAreTheRecordsAndTheSettingsBarShowsThemSo) {
    const std::string script =
        "at 2 press SettingsButton\nat 2.5 press SettingsButton\n"                       // the bar's switches have shown "on"
        "at 3 press PauseButton\nat 3.5 press PauseMusicSwitch\nat 4 press ResumeButton\n"  // the music off, from the pause panel
        "at 5 press SettingsButton\n";
    const Run off = Play(5.5, script, "off");
    ASSERT_EQ(off.exit, 0);
    EXPECT_EQ(off.report["save"]["isOnBackgroundSound"], false);
    EXPECT_EQ(off.report["save"]["isOnSounds"], true);
    EXPECT_EQ(off.report["settings"]["barOpen"], true);
    EXPECT_EQ(off.report["paused"], false);
    // The bar's switch now shows the music off: pressing it turns the music on, not off once more.
    const Run on = Play(6.5, script + "at 6 press BackgroundSoundSwitch\n", "on");
    ASSERT_EQ(on.exit, 0);
    EXPECT_EQ(on.report["save"]["isOnBackgroundSound"], true);
}

TEST_F(RunnerGameTest, ResettingProgressStartsTheFirstLevelAndItsTutorialAsANewPlayerKeepingTheSwitches) {
    // The first level won through its tutorial, the second one started, the vibration switched off.
    const std::string played = std::string(kTutorialPlay) + "at 30 press NextLevelButton\nat 31 press SettingsButton\nat 32 press VibroSwitch\n";
    const Run before = Play(33.0, played, "reset");
    ASSERT_EQ(before.exit, 0);
    ASSERT_EQ(before.report["level"]["index"], 1);
    ASSERT_EQ(before.report["save"]["LastOpenCarIndex"], 1);
    // The second level's lanes are all held by its posts, so nothing warned of one yet: the hint is
    // stored as a later level's empty lane would have left it.
    {
        std::string error;
        auto store = engine::SqliteStore::Open(folder.File("reset/store.sqlite3"), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_TRUE(store->Set("Brakkenfold.hints", R"(["EmptyLane"])"));
    }
    ASSERT_TRUE(Play(0.5, "", "reset").report["store"].contains("Brakkenfold.hints"));

    struct Case {
        const char* name;
        const char* presses;
        bool reset;
    };
    const Case cases[] = {
        {"cancelled", "at 2 press SettingsButton\nat 3 press ResetProgressButton\nat 4 press CancelResetButton\n", false},
        {"confirmed", "at 2 press SettingsButton\nat 3 press ResetProgressButton\nat 4 press ConfirmResetButton\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = Play(6.0, c.presses, "reset");
        ASSERT_EQ(run.exit, 0);
        const ordered_json& r = run.report;
        EXPECT_EQ(r["level"]["index"], c.reset ? 0 : 1);
        if (!c.reset) continue;
        EXPECT_EQ(r["money"], 500);
        EXPECT_EQ(r["field"]["prices"], ordered_json::parse(R"({"Car":200,"Row":1000})"));
        for (int column = 0; column < 2; ++column) EXPECT_TRUE(r["field"]["cells"][column][0].is_null()) << "no car is left";
        EXPECT_EQ(r["tutorial"]["step"], 0);
        EXPECT_EQ(r["tutorial"]["pointer"], "BuyCarButton") << "the tutorial begins again";
        EXPECT_EQ(r["save"]["LevelNumber"], 0);
        EXPECT_EQ(r["save"]["LastOpenCarIndex"], 0) << "the new-car pop-ups will show again";
        EXPECT_EQ(r["save"]["isOnVibration"], false) << "the player's switches are kept";
        EXPECT_EQ(r["settings"]["barOpen"], false) << "the bar is shut for the new start";
        EXPECT_EQ(r["hud"]["money"], "500");
        EXPECT_EQ(r["hud"]["level"], "1");
        EXPECT_FALSE(r["store"].contains("Brakkenfold.hints")) << "a new player is shown the hints again";
    }
}
