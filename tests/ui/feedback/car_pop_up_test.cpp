// The new-car pop-up on the real game scene: shown once per newly reached car level, pausing timers,
// routines and tweens until closed, while its close button still answers a finger.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/events/event_tables.hpp"
#include "engine/ui/graphic.hpp"
#include "field/merge/i_mergable.hpp"
#include "tests/ui/game_session.hpp"
#include "ui/feedback/car_pop_up.hpp"

using namespace uitest;
using Quarrix::EventManager;
using Quarrix::Roadsiege::MergeEvents;

namespace {

// A timer of the game: rings one scaled second after it is started.
class Alarm : public engine::Component {
public:
    bool rang = false;
    void Set() { StartRoutine(Ring()); }

private:
    engine::Routine Ring() {
        co_await engine::WaitSeconds{1.f};
        rang = true;
    }
};

class CarPopUpTest : public UiSessionTest {
protected:
    static bool PopUpShown(GameSession& s) { return s.At("Canvas/PopUpLayer/NewCarPopUp")->ActiveInHierarchy(); }
    // The icons shown, by merge level.
    static std::vector<int> IconsShown(GameSession& s) {
        std::vector<int> shown;
        for (int i = 0; i < 6; ++i)
            if (s.At("Canvas/PopUpLayer/NewCarPopUp/CarIcons/CarIcon" + std::to_string(i))->ActiveSelf()) shown.push_back(i);
        return shown;
    }
    static void Merged(int mergeIndex) { EventManager::TriggerEvent(MergeEvents::MergeCar, mergeIndex); }
    // The pop-up waits for the merge's burst and punch, in game time.
    static void AfterTheMerge(GameSession& s) {
        s.Seconds(Quarrix::Roadsiege::CarPopUpEventHandler::kShowDelay / s.world.time.timeScale + 0.05f);
    }
};

}  // namespace

TEST_F(CarPopUpTest, EachNewCarLevelPausesTheGameOnceUntilTheCloseButtonIsPressed) {
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    const engine::Image* fill = s.At<engine::Image>("Canvas/GamePlayScreen/ProgressBar/Fill");
    Merged(1);
    EXPECT_FALSE(PopUpShown(s)) << "not over the merge's own burst";
    EXPECT_EQ(s.world.time.timeScale, 1.f);
    AfterTheMerge(s);
    EXPECT_TRUE(PopUpShown(s));
    EXPECT_EQ(IconsShown(s), std::vector<int>{1});
    EXPECT_TRUE(std::regex_match(s.At<engine::Text>("Canvas/PopUpLayer/NewCarPopUp/Figures/SendsValue")->text, std::regex("a Guard every [0-9.]+ s")));
    EXPECT_EQ(s.world.time.timeScale, 0.f);
    EXPECT_EQ(s.Saved()["LastOpenCarIndex"], 1) << "stored at once";

    // Paused: a tween and a timed routine stand still.
    auto* alarm = s.world.CreateNode("Alarm")->AddComponent<Alarm>();
    alarm->Set();
    EventManager::TriggerEvent(Quarrix::Roadsiege::FightEvents::UpdateFightersPercent, 0.5f);
    s.Seconds(2.f);
    EXPECT_EQ(fill->FillAmount(), 0.f);
    EXPECT_FALSE(alarm->rang);

    // The backdrop takes every other tap: the buy button below it is not pressed.
    const int money = s.Money();
    ASSERT_TRUE(s.Press("BuyCarButton"));
    EXPECT_EQ(s.Money(), money);

    ASSERT_TRUE(s.Press("ClosePopUpButton")) << "the interface answers while the game is paused";
    EXPECT_FALSE(PopUpShown(s));
    EXPECT_EQ(s.world.time.timeScale, 1.f);
    s.Seconds(0.6f);
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 1e-5f) << "and the game goes on";
    s.Seconds(0.5f);
    EXPECT_TRUE(alarm->rang);

    Merged(1);
    AfterTheMerge(s);
    EXPECT_FALSE(PopUpShown(s)) << "a car level already seen shows nothing";
    EXPECT_EQ(s.world.time.timeScale, 1.f);
    Merged(0);
    AfterTheMerge(s);
    EXPECT_FALSE(PopUpShown(s));
    Merged(2);
    Merged(3);  // two new levels before the first shows: the higher one is shown, once
    AfterTheMerge(s);
    EXPECT_TRUE(PopUpShown(s));
    EXPECT_EQ(IconsShown(s), std::vector<int>{3});
    ASSERT_TRUE(s.Press("ClosePopUpButton"));
    AfterTheMerge(s);
    EXPECT_FALSE(PopUpShown(s));
    Merged(4);
    AfterTheMerge(s);
    EXPECT_TRUE(PopUpShown(s));
    // The new car's figures, from the content: the level-5 car sends knights.
    const std::string figures = "Canvas/PopUpLayer/NewCarPopUp/Figures/";
    EXPECT_TRUE(std::regex_match(s.At<engine::Text>(figures + "CarValue")->text, std::regex("[0-9]+ hit points")));
    EXPECT_TRUE(std::regex_match(s.At<engine::Text>(figures + "SendsValue")->text, std::regex("a Knight every [0-9.]+ s")))
        << s.At<engine::Text>(figures + "SendsValue")->text;
    EXPECT_TRUE(std::regex_match(s.At<engine::Text>(figures + "FighterValue")->text, std::regex("[0-9]+ hit points, [0-9.]+ a blow")))
        << s.At<engine::Text>(figures + "FighterValue")->text;
    EXPECT_EQ(IconsShown(s), std::vector<int>{4});
    ASSERT_TRUE(s.Press("ClosePopUpButton"));
}

TEST_F(CarPopUpTest, WhileItIsOpenTheFieldBelowItTakesNoDrag) {
    // The second level: five columns, so a cell stays clear of the close button.
    saved.Record({{"LevelNumber", 1}, {"TutorialIndex", 4}, {"Resources", {{"Money", 2000}}}});
    GameSession s(saved);
    s.Start();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.Press("BuyCarButton"));
    s.Seconds(1.f);
    s.Drag(1, 0, 0, 0);
    ASSERT_EQ(s.CarAt(1, 0), nullptr) << "merged";
    AfterTheMerge(s);
    ASSERT_TRUE(PopUpShown(s));
    // From a cell clear of the close button to the cell the merge emptied.
    s.Drag(4, 0, 1, 0);
    EXPECT_NE(s.CarAt(4, 0), nullptr) << "the backdrop took the finger: no car was picked up";
    EXPECT_EQ(s.CarAt(1, 0), nullptr);
    EXPECT_TRUE(PopUpShown(s));
    ASSERT_TRUE(s.Press("ClosePopUpButton"));
    s.Seconds(1.f);
    s.Drag(4, 0, 1, 0);
    EXPECT_EQ(s.CarAt(4, 0), nullptr) << "closed, the field takes drags again";
    EXPECT_NE(s.CarAt(1, 0), nullptr);
}

TEST_F(CarPopUpTest, ALevelWithoutAPictureStillPausesAndClosingAlwaysGivesFullSpeed) {
    saved.Record({{"TutorialIndex", 4}, {"LastOpenCarIndex", 2}});
    GameSession s(saved);
    s.Start();
    Merged(2);
    AfterTheMerge(s);
    EXPECT_FALSE(PopUpShown(s)) << "level 2 was seen in an earlier session";
    s.world.time.timeScale = 0.5f;
    Merged(3);
    AfterTheMerge(s);
    ASSERT_TRUE(s.Press("ClosePopUpButton"));
    EXPECT_EQ(s.world.time.timeScale, 1.f) << "whatever the scale was before it opened";

    Merged(7);
    AfterTheMerge(s);
    EXPECT_TRUE(PopUpShown(s));
    EXPECT_EQ(s.world.time.timeScale, 0.f);
    EXPECT_EQ(IconsShown(s), std::vector<int>{3}) << "past the last picture the icons are left as they were";
    EXPECT_EQ(s.Saved()["LastOpenCarIndex"], 7);
}
