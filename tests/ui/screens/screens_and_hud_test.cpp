// The screens and HUD on the real game scene: the end screens' reward and crash-bonus texts, the
// progress bar following the enemies dealt with, the level number and the money label.
#include <gtest/gtest.h>

#include "config/campaign.hpp"
#include "battle/money/level_moneys_handler.hpp"
#include "config/core_config.hpp"
#include "core/events/event_tables.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/graphic.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "tests/ui/game_session.hpp"
#include "engine/ui/button.hpp"
#include "ui/screens/confetti.hpp"
#include "ui/screens/flow_buttons.hpp"
#include "ui/screens/screens.hpp"

using namespace uitest;
using Quarrix::CoreLevelEvents;
using Quarrix::EventManager;
using Quarrix::Roadsiege::FightEvents;

namespace {

// A missing label is recorded as a non-fatal failure and read as "", so the test runs on and names
// the path that broke. ASSERT macros can't be used here because they return nothing, and this
// function has to return a string.
std::string TextAt(GameSession& s, const std::string& path) {
    const engine::Text* text = s.At<engine::Text>(path);
    if (!text) {
        ADD_FAILURE() << "no label at " << path;
        return "";
    }
    return text->text;
}

class ScreensTest : public UiSessionTest {
protected:
    // The price the crash bonus is reckoned at, and the cars that set off in this level.
    static void CarsDrove(GameSession& s, int carPrice, std::initializer_list<int> mergeIndexes) {
        // The price is set on the controller behind the buy button. With costStep at 0 it is meant
        // to stay at carPrice, so the expected bonuses can be worked out by hand: at 100, the
        // cases expect 100 for merge index 0, 200 for 1 and 400 for 2, doubling with each index.
        auto* price = s.Ui().GamePlayScreen()->BuyCellContentButton()->BuyContentCostController();
        price->Cost = carPrice;
        price->costStep = 0;
        for (int m : mergeIndexes) EventManager::TriggerEvent(FightEvents::CarStartLastDriving, m);
    }
    // Each end screen's card holds its crash bonus window.
    static std::string WindowPath(const std::string& screen) {
        // "LoseScreen" gives "Canvas/LoseScreen/LosePanel/Earned/CrashBonusWindow". Any name other
        // than "WinScreen" takes the lose layout.
        return "Canvas/" + screen + (screen == "WinScreen" ? "/RewardPanel" : "/LosePanel/Earned") + "/CrashBonusWindow";
    }
    // Null when some name on the path is not in the scene, so a caller has to check it before
    // using the node.
    static engine::Node* Window(GameSession& s, const std::string& screen) { return s.At(WindowPath(screen)); }
};

}  // namespace

TEST_F(ScreensTest, EndScreensShowTheRewardAndTheCrashBonusOnlyWhenThereIsOne) {
    struct Case {
        const char* name;
        int level;  // 0-based level number
        bool win;
        std::initializer_list<int> carsDriven;  // merge levels, at a car price of 100
        int bonus;
    };
    // The first and third rows have no cars and so no bonus, which covers the hidden window on
    // both screens. In the second row the two cars add up to 300.
    const Case cases[] = {
        {"won, no car drove", 0, true, {}, 0},
        {"won with two cars driven", 2, true, {0, 1}, 100 + 200},
        {"lost, no car drove", 1, false, {}, 0},
        {"lost with a level-2 car driven", 1, false, {2}, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record starts again from the default members, so each case begins with 500 money and
        // overwrites what the previous session's destructor copied back into the store.
        saved.Record({{"LevelNumber", c.level}, {"TutorialIndex", 4}});
        GameSession s(saved);
        s.Start();
        CarsDrove(s, 100, c.carsDriven);
        // Read after the cars have set off but before the level ends, so the last check fails if
        // the bonus is paid at the drive instead of at the finish.
        const int before = s.Money();
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, c.win);
        // The end screen opens after a delay, on a loss as well as a win. The extra 0.1 s is six
        // more frames.
        s.Seconds(s.Game().openWinWindowTime + 0.1f);
        const char* screen = c.win ? "WinScreen" : "LoseScreen";
        // Active in the hierarchy means that the parents are shown too; the bonus window below is
        // judged by its own flag alone.
        ASSERT_TRUE(s.world.Find(screen)->ActiveInHierarchy());
        ASSERT_NE(Window(s, screen), nullptr);
        EXPECT_EQ(Window(s, screen)->ActiveSelf(), c.bonus > 0) << "the bonus window shows only with a bonus";
        if (c.bonus > 0) {
            EXPECT_EQ(TextAt(s, WindowPath(screen) + "/BonusText"), std::to_string(c.bonus));
        }
        // A lost level's card counts everything it paid; here, only its end did.
        if (!c.win) {
            // Checked even without a bonus, when the card must read "+0"; with the level-2 car it
            // reads "+400".
            EXPECT_EQ(TextAt(s, "Canvas/LoseScreen/LosePanel/Earned/Amount"), "+" + std::to_string(c.bonus));
        }
        // The level's own reward, from the campaign's table.
        const int reward = c.win ? s.Game().Campaign().levels.at(static_cast<std::size_t>(c.level)).reward : 0;
        if (c.win) {
            EXPECT_EQ(TextAt(s, "Canvas/WinScreen/RewardPanel/RewardText"), std::to_string(reward));
        }
        // For the win with two cars the total must rise by 300 plus the reward of levels[2]; for
        // the loss with one car, by 400 alone.
        EXPECT_EQ(s.Money(), before + c.bonus + reward) << "what the screen shows is what was paid";
    }
}

TEST_F(ScreensTest, AWinPlaysTheConfettiOnlyWhileItsScreenIsShown) {
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    const engine::ParticleSystem* confetti = s.Ui().ConfettiScreen()->Confetti()->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(confetti->IsPlaying());
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    // One frame is enough for the confetti to start, long before the win window is due.
    s.Frames(1);
    EXPECT_TRUE(confetti->IsPlaying());
    // By now the win window's delay has run out. The confetti must have stopped, and its node must
    // be switched off as well.
    s.Seconds(s.Game().openWinWindowTime + 0.1f);
    EXPECT_FALSE(confetti->IsPlaying());
    EXPECT_FALSE(confetti->GetNode()->ActiveSelf());
}

TEST_F(ScreensTest, TheProgressBarFollowsTheEnemiesDealtWithAndItsFlagTurnsBlueWhenFull) {
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    // Both pointers are kept through the restart below, so the checks after it read the same nodes
    // that the last try filled.
    const engine::Image* fill = s.At<engine::Image>("Canvas/GamePlayScreen/ProgressBar/Fill");
    const engine::Image* flag = s.At<engine::Image>("Canvas/GamePlayScreen/ProgressBar/FinishIcon");
    ASSERT_TRUE(fill && flag);
    struct Step {
        float share;
        const char* flag;
    };
    // 0.9989 and 0.999 stand on either side of the switch to the blue flag, and 0.999 itself
    // already counts as full. The shares only rise, so each fill sets out from where the last one
    // ended.
    for (Step step : {Step{0.25f, "progress_finish_flag"}, Step{0.9989f, "progress_finish_flag"}, Step{0.999f, "progress_finish_flag_blue"},
                      Step{1.f, "progress_finish_flag_blue"}}) {
        SCOPED_TRACE(step.share);
        EventManager::TriggerEvent(FightEvents::UpdateFightersPercent, step.share);
        EXPECT_EQ(flag->sprite, step.flag) << "the flag switches at once";
        // 15 frames, half of the fill's time, then 18 more: 0.55 s in all, just past the half
        // second.
        s.Seconds(0.25f);
        EXPECT_GT(fill->FillAmount(), 0.f);
        s.Seconds(0.3f);
        EXPECT_NEAR(fill->FillAmount(), step.share, 1e-5f) << "the fill reaches the share in half a second";
    }

    // The last step left the bar full and the flag blue, so the restart has something to undo.
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    s.Seconds(s.Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(s.Press("RestartButton"));
    EXPECT_EQ(flag->sprite, "progress_finish_flag") << "a level played again starts with the plain flag";
    EXPECT_EQ(fill->FillAmount(), 0.f) << "and an empty bar from its first frame, not the last try's red shrinking away";
    // Longer than the half second a fill takes, so a fill still running from the last try would
    // show up here.
    s.Seconds(0.6f);
    EXPECT_EQ(fill->FillAmount(), 0.f);
}

// The record's 3 reads as "4". Winning and pressing the button moves on to index 4, which reads as
// "5".
TEST_F(ScreensTest, TheLevelLabelReadsTheOneBasedLevelNumberEachTimeTheScreenIsShown) {
    saved.Record({{"LevelNumber", 3}, {"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    EXPECT_EQ(TextAt(s, "Canvas/GamePlayScreen/LevelPanel/LevelText"), "4");
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    s.Seconds(s.Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(s.Press("NextLevelButton"));
    EXPECT_EQ(TextAt(s, "Canvas/GamePlayScreen/LevelPanel/LevelText"), "5");
}

TEST_F(ScreensTest, TheMoneyLabelReadsTheTotalAgainAtEveryChangeWhateverTheEventCarries) {
    saved.Record({{"Resources", {{"Money", 1250}}}, {"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    const char* label = "Canvas/GamePlayScreen/MoneyPanel/MoneyText";
    EXPECT_EQ(TextAt(s, label), "1250");
    ASSERT_TRUE(s.Press("BuyCarButton"));
    // 1250 less the first car's price of 200.
    EXPECT_EQ(TextAt(s, label), "1050");
    // Only the event is raised and the total stays at 1050, so a label that added or showed the
    // 999 would give itself away.
    EventManager::TriggerEvent(Quarrix::ResourceEvents::ResourcePartValueChanged, Quarrix::ResourceType::Money, Quarrix::MoneySource::EnemyDie, 999);
    EXPECT_EQ(TextAt(s, label), "1050") << "the amount in the event is not trusted";
    s.Game().ResourceManager()->SetResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::Buy, -5);
    EXPECT_EQ(TextAt(s, label), "1050") << "a negative total leaves the label as it was";
}

TEST_F(ScreensTest, TheLevelButtonsAnnounceTheCoreClickBeforeTheGameActsAndTheStartButtonDoesNot) {
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    // The listener notes the current level at the moment of the click, which makes the order
    // visible: 0 means the next level had not started yet. -1 means the click was never announced.
    struct Seen {
        int levelWhenClicked = -1;
        void On() { levelWhenClicked = Quarrix::GameManager::Instance()->LevelManager()->CurrentLevelIndex(); }
    } seen;
    EventManager::StartListening(::UIEvents::ClickCoreButton, &seen, &Seen::On);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    s.Seconds(s.Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(s.Press("NextLevelButton"));
    EXPECT_EQ(seen.levelWhenClicked, 0) << "raised before the next level starts";
    EXPECT_EQ(s.Game().LevelManager()->CurrentLevelIndex(), 1);

    seen.levelWhenClicked = -1;
    // A start button made by hand under the game screen. It gets its engine button first, which is
    // then pressed directly instead of by a tap on the screen.
    engine::Node* start = s.world.CreateNode("StartButton", s.At("Canvas/GamePlayScreen"));
    start->AddComponent<engine::Button>();
    auto* button = start->AddComponent<Quarrix::ButtonStartGame>();
    button->Button()->Press();
    EXPECT_EQ(seen.levelWhenClicked, -1);
    // The bus was given the address of a local, so the listener has to come off before that local
    // goes out of scope.
    EventManager::StopListening(::UIEvents::ClickCoreButton, &seen, &Seen::On);
}
