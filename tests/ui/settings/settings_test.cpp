// The settings bar's slides, its three switches kept in the save record and announced on the bus, and
// the haptics that the vibration switch gates.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/events/event_tables.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/ui/game_session.hpp"
#include "ui/settings/setting_bar.hpp"
#include "ui/settings/setting_button.hpp"
#include "ui/settings/vibration_manager.hpp"

using namespace uitest;
using engine::HapticPattern;
using Quarrix::EventManager;
using Quarrix::SettingButtonType;

namespace {

// Keeps the announcements in order, repeats included, so comparing the whole list also catches a
// switch announced twice.
struct SwitchLog {
    std::vector<std::pair<SettingButtonType, bool>> changes;
    void On(SettingButtonType type, bool isOn) { changes.emplace_back(type, isOn); }
};

// One row per switch. The node's name serves both as the button to press and as the end of its
// path, and recordMember is its key in the saved JSON.
struct SwitchCase {
    const char* node;
    SettingButtonType type;
    const char* recordMember;
    const char* offSprite;
};
const SwitchCase kSwitches[] = {
    {"VibroSwitch", SettingButtonType::Vibro, "isOnVibration", "switch_vibration_off"},
    {"BackgroundSoundSwitch", SettingButtonType::BackgroundSound, "isOnBackgroundSound", "switch_music_off"},
    {"SoundsSwitch", SettingButtonType::Sounds, "isOnSounds", "switch_sound_off"},
};

std::string SwitchPath(const char* node) { return std::string("Canvas/GamePlayScreen/SettingBar/") + node; }

class SettingsTest : public UiSessionTest {};

}  // namespace

TEST_F(SettingsTest, EachSwitchIsSavedAnnouncedAndComesBackOffAfterARestart) {
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.node);
        // The previous round's second session copied its store back here when it ended. Clearing
        // it makes this round start with no record at all, where every switch must be on by
        // default.
        saved.values.clear();
        {
            // The inner block ends the first session before the second one opens: the session's
            // destructor is what carries the store over into saved.
            GameSession s(saved);
            s.Start();
            EXPECT_FALSE(s.Press(c.node)) << "the switches are on the bar, which starts closed";
            ASSERT_TRUE(s.Press("SettingsButton"));
            // Gives the bar time to slide open before a switch on it is tapped.
            s.Seconds(0.3f);
            for (const SwitchCase& any : kSwitches) {
                const std::string sprite = s.At<engine::Image>(SwitchPath(any.node))->sprite;
                EXPECT_EQ(sprite.substr(sprite.size() - 3), "_on") << "a fresh record shows every switch on: " << any.node;
            }
            SwitchLog log;
            EventManager::StartListening(::UIEvents::ChangeSettingButtonState, &log, &SwitchLog::On);
            ASSERT_TRUE(s.Press(c.node));
            // Exactly one announcement, carrying the new state and not the old one.
            EXPECT_EQ(log.changes, (std::vector<std::pair<SettingButtonType, bool>>{{c.type, false}}));
            // Saved() parses the live store while the session is still running, so the write can't
            // have waited for the shutdown.
            EXPECT_EQ(s.Saved()[c.recordMember], false) << "written at once";
            for (const SwitchCase& other : kSwitches) {
                // Rows are told apart by address, which works because both loops walk the same
                // array by reference.
                if (&other != &c) {
                    EXPECT_EQ(s.Saved()[other.recordMember], true) << other.node << " is left alone";
                }
            }
            EventManager::StopListening(::UIEvents::ChangeSettingButtonState, &log, &SwitchLog::On);
        }
        // The app started again on what the first session left. The picture and the component are
        // checked separately, since either could come back wrong alone.
        GameSession again(saved);
        again.Start();
        ASSERT_TRUE(again.Press("SettingsButton"));
        again.Seconds(0.3f);
        EXPECT_EQ(again.At<engine::Image>(SwitchPath(c.node))->sprite, c.offSprite);
        EXPECT_FALSE(again.At<Quarrix::SettingButton>(SwitchPath(c.node))->IsOn());
        SwitchLog log;
        EventManager::StartListening(::UIEvents::ChangeSettingButtonState, &log, &SwitchLog::On);
        ASSERT_TRUE(again.Press(c.node));
        EXPECT_EQ(log.changes, (std::vector<std::pair<SettingButtonType, bool>>{{c.type, true}})) << "pressed again, it turns back on";
        EXPECT_EQ(again.Saved()[c.recordMember], true);
        EventManager::StopListening(::UIEvents::ChangeSettingButtonState, &log, &SwitchLog::On);
    }
}

TEST_F(SettingsTest, HapticsPlayOnEveryTriggerOnlyWhileVibrationIsOn) {
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    auto* vibration = s.At<Quarrix::VibrationManager>("Managers/VibrationManager");
    ASSERT_NE(vibration, nullptr);
    struct Trigger {
        const char* name;
        std::function<void()> raise;
        HapticPattern pattern;
    };
    // Raised on the bus as the game raises them; "LevelFinish" only reaches the vibration manager, so
    // the level goes on.
    const std::vector<Trigger> triggers = {
        {"win", [&] { vibration->OnLevelFinish(true); }, HapticPattern::Success},
        {"loss", [&] { vibration->OnLevelFinish(false); }, HapticPattern::Failure},
        {"car bought", [] { EventManager::TriggerEvent(BuyEvents::BuyNewCellContent, 200); }, HapticPattern::MediumImpact},
        {"row bought", [] { EventManager::TriggerEvent(BuyEvents::BuyNewRow); }, HapticPattern::MediumImpact},
        {"explosion", [] { EventManager::TriggerEvent(Quarrix::Roadsiege::FightEvents::CarExplosion); }, HapticPattern::MediumImpact},
        {"level button", [] { EventManager::TriggerEvent(::UIEvents::ClickCoreButton); }, HapticPattern::MediumImpact},
        {"merge", [] { EventManager::TriggerEvent(Quarrix::Roadsiege::MergeEvents::MergeCar, 5); }, HapticPattern::MediumImpact},
    };
    // The pop-up a merge to a new level opens would pause the game; it is of no interest here.
    s.Save().SetLastOpenIndex(10);
    // Each trigger is raised twice, once with the switch on and once with it off. Clearing the
    // recorder after the switch is set leaves only what the trigger itself played, and comparing
    // the whole list demands exactly one haptic.
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        s.Save().SetIsOnSettingButton(true, SettingButtonType::Vibro);
        s.haptics->Clear();
        t.raise();
        EXPECT_EQ(s.haptics->Played(), std::vector<HapticPattern>{t.pattern});
        s.Save().SetIsOnSettingButton(false, SettingButtonType::Vibro);
        s.haptics->Clear();
        t.raise();
        EXPECT_TRUE(s.haptics->Played().empty()) << "vibration off: nothing";
    }
    // The loop ends with vibration off, so it is turned on again. The recorder is already empty,
    // as the last round just checked. The real level end comes last because it stops the play that
    // the other triggers rely on.
    s.Save().SetIsOnSettingButton(true, SettingButtonType::Vibro);
    EventManager::TriggerEvent(Quarrix::CoreLevelEvents::LevelFinish, true);
    EXPECT_EQ(s.haptics->Played(), std::vector<HapticPattern>{HapticPattern::Success}) << "the real level end, switched on again";
}

TEST_F(SettingsTest, ThePlayersSwitchTurnsThePurchaseHapticOffAtOnce) {
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    ASSERT_TRUE(s.Press("BuyCarButton"));
    // The recorder has not been cleared since the session began, so this also shows that starting
    // the game plays nothing.
    EXPECT_EQ(s.haptics->Played(), std::vector<HapticPattern>{HapticPattern::MediumImpact});
    ASSERT_TRUE(s.Press("SettingsButton"));
    s.Seconds(0.3f);
    ASSERT_TRUE(s.Press("VibroSwitch"));
    ASSERT_TRUE(s.Press("BuyCarButton"));
    // Still the one from the first purchase: neither the two settings presses nor the second car
    // added another.
    EXPECT_EQ(s.haptics->Played().size(), 1u);
    // From 500, the first car takes 200 and the second 250, which leaves 50.
    EXPECT_EQ(s.Money(), 50) << "the second car was bought all the same";
}

// --- the bar's slides, on a bar of its own ------------------------------------------------------------

namespace {

// A bare world with only a bar, its screen and a toggle, so the slide time and the starting state
// are the test's own choice and no game scene interferes.
class SettingBarTest : public ::testing::Test {
protected:
    // At 0.05 s a frame, a half-second slide takes 10 frames. The tests run 11 to see one
    // finished, which leaves a frame to spare for rounding.
    static constexpr float kDt = 0.05f;
    engine::World world;
    engine::Node* bar = nullptr;
    engine::Node* open = nullptr;
    Quarrix::SettingBar* settings = nullptr;
    Quarrix::CloseOpenSettingBarButton* toggle = nullptr;

    // The bar's parent, so that a test can take the bar off the screen without touching the bar's
    // own active flag.
    engine::Node* screen = nullptr;

    // The bar stands closed at y 1200 and opens to the y of the Open node, 1000, so opening lowers
    // y. Calling this again adds a new set of nodes to the same world and points the fields at
    // them.
    void Build(float moveTime, bool startsActive) {
        open = world.CreateNode("Open");
        open->SetPosition({70.f, 1000.f, 0.f});
        screen = world.CreateNode("Screen");
        bar = world.CreateNode("Bar", screen);
        bar->SetPosition({70.f, 1200.f, 0.f});
        bar->SetActive(startsActive);
        settings = bar->AddComponent<Quarrix::SettingBar>();
        settings->openStateTransform = open;
        settings->moveTime = moveTime;
        engine::Node* button = world.CreateNode("Toggle");
        button->AddComponent<engine::Button>();
        toggle = button->AddComponent<Quarrix::CloseOpenSettingBarButton>();
        toggle->settingBar = settings;
        // A bar that starts active has its first frame here, at the closed position. One that
        // starts hidden has it only after it has been opened.
        world.Step(kDt);
    }
    // Presses the toggle directly, with no touch involved; the toggle itself decides whether to
    // open or close.
    void Press() { toggle->Button()->Press(); }
    float Y() const { return bar->Position().y; }
};

}  // namespace

TEST_F(SettingBarTest, ItSlidesOpenOverItsTimeAndSlidesBackAndHidesWhenClosed) {
    Build(0.5f, true);
    Press();
    EXPECT_TRUE(bar->ActiveSelf());
    // 5 frames are 0.25 s, half of the slide, so the bar is 100 of the 200 units down.
    world.Run(5, kDt);
    EXPECT_NEAR(Y(), 1100.f, 1.f) << "half way after half the time";
    world.Run(6, kDt);
    EXPECT_FLOAT_EQ(Y(), 1000.f);
    EXPECT_TRUE(settings->IsOpen());
    Press();
    world.Run(11, kDt);
    EXPECT_FLOAT_EQ(Y(), 1200.f);
    EXPECT_FALSE(bar->ActiveSelf()) << "a closed bar is hidden";
    EXPECT_FALSE(settings->IsOpen());
}

TEST_F(SettingBarTest, ClosingDuringTheOpeningTurnsBackFromWhereTheBarIsAndTakesTheFullTime) {
    Build(0.5f, false);
    Press();
    world.Run(4, kDt);
    const float turnedAt = Y();
    EXPECT_LT(turnedAt, 1200.f);
    EXPECT_GT(turnedAt, 1000.f);
    Press();
    world.Run(5, kDt);
    // Turned back after 4 of 10 frames, the bar must be only half way home 5 frames later. Had the
    // way back taken just the 0.2 s already spent, it would be at 1200 and hidden by now.
    EXPECT_NEAR(Y(), turnedAt + (1200.f - turnedAt) * 0.5f, 1.f) << "the way back takes the full slide time";
    EXPECT_TRUE(bar->ActiveSelf());
    world.Run(6, kDt);
    EXPECT_FLOAT_EQ(Y(), 1200.f);
    EXPECT_FALSE(bar->ActiveSelf());
}

TEST_F(SettingBarTest, AHiddenBarWithNoSlideTimeStillClosesToWhereItStoodAtFirst) {
    // Its first frame comes after the first opening, when it already stands at the open position.
    Build(0.f, false);
    Press();
    // No frame has run since the press: with no slide time the bar jumps at once.
    EXPECT_FLOAT_EQ(Y(), 1000.f);
    // These frames include the bar's first, with the bar already at 1000. If the closed position
    // were taken then, closing would leave it at 1000 instead of 1200.
    world.Run(2, kDt);
    Press();
    EXPECT_FLOAT_EQ(Y(), 1200.f);
    EXPECT_FALSE(bar->ActiveSelf());
}

TEST_F(SettingBarTest, SlidesStopWhileTheGameIsPaused) {
    Build(0.5f, true);
    Press();
    world.Run(2, kDt);
    const float at = Y();
    world.time.timeScale = 0.f;
    // 10 frames would have finished the slide if time were running. Once it runs again, 2 + 10
    // frames are more than enough.
    world.Run(10, kDt);
    EXPECT_FLOAT_EQ(Y(), at);
    world.time.timeScale = 1.f;
    world.Run(10, kDt);
    EXPECT_FLOAT_EQ(Y(), 1000.f);
}

// The level ends in the middle of a slide and takes the bar's screen away: the slide ends there and then
// where it was going, so the next level shows the bar as the toggle and the report believe it is.
TEST_F(SettingBarTest, ASlideCutShortByItsScreenGoingEndsWhereItWasGoing) {
    struct Case {
        const char* name;
        int pressesBefore;  // presses that have finished their slides before the cut one
        float endsAt;
        bool shown, open;
    };
    // The opening is cut on its very first press. The closing needs one finished opening before
    // it, hence one press before.
    for (const Case& c : {Case{"opening", 0, 1000.f, true, true}, Case{"closing", 1, 1200.f, false, false}}) {
        SCOPED_TRACE(c.name);
        Build(0.5f, false);
        for (int i = 0; i < c.pressesBefore; ++i) {
            Press();
            world.Run(11, kDt);
        }
        Press();
        // 3 of 10 frames, so the cut comes in mid-slide; the two asserts make sure of it, or the
        // case would prove nothing.
        world.Run(3, kDt);
        ASSERT_GT(Y(), 1000.f);
        ASSERT_LT(Y(), 1200.f);
        // The position is checked with no frame in between, so the slide has to end within this
        // call.
        screen->SetActive(false);
        EXPECT_FLOAT_EQ(Y(), c.endsAt);
        screen->SetActive(true);
        // Long enough for a whole slide, so one that was only held back and not ended would move
        // the bar here.
        world.Run(11, kDt);
        EXPECT_FLOAT_EQ(Y(), c.endsAt);
        // The bar's own flag, apart from its screen's: after a cut closing it must stay hidden
        // even though the screen is back.
        EXPECT_EQ(bar->ActiveSelf(), c.shown);
        EXPECT_EQ(settings->IsOpen(), c.open);
        EXPECT_EQ(toggle->isOpen, c.open) << "the toggle's next press goes the other way";
    }
}
