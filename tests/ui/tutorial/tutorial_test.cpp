// The first level's tutorial on the real game scene: buy, buy, merge, fight, in that order, the step
// kept in the save record, resumed after a restart, and never stuck when the cars it points at are
// gone; and the sequencer's rules on steps of a test's own.
#include <gtest/gtest.h>

#include "core/events/event_tables.hpp"
#include "core/ui_base/tutorial_pointer.hpp"
#include "ui/feedback/car_pop_up.hpp"
#include "engine/core/node.hpp"
#include "tests/ui/game_session.hpp"
#include "ui/feedback/car_pop_up.hpp"
#include "ui/tutorial/base_tutorial_part.hpp"
#include "ui/tutorial/cell_content_tutorial_component.hpp"
#include "ui/tutorial/merge_cars_tutorial.hpp"
#include "ui/tutorial/tutorial_control.hpp"

using namespace uitest;
using Quarrix::EventManager;

namespace {

// Each test builds its own GameSession on the fixture's saved store, so the helpers take the
// session as an argument. What one session has stored is what the next one built on the same store
// starts from.
class TutorialTest : public UiSessionTest {
protected:
    static bool Shown(GameSession& s, const char* pointer) { return s.At(std::string("Canvas/GamePlayScreen/") + pointer)->ActiveInHierarchy(); }
    static bool FightShown(GameSession& s) { return s.At("Canvas/GamePlayScreen/FightButton")->ActiveInHierarchy(); }
    // Reads the save record, not the running control, so it may lag behind ActiveTutorialIndex:
    // after an unsaved step the control is at 1 while this still gives 0.
    static int Stored(GameSession& s) { return s.Saved()["TutorialIndex"].get<int>(); }
    static Quarrix::TutorialControl* Control(GameSession& s) {
        return s.Level().GetNode()->GetComponentInChildren<Quarrix::TutorialControl>(true);
    }
    // Where the merge pointer glides, against where the two cars' tutorial marks are on the screen.
    static void ExpectGlideBetween(GameSession& s, int c1, int k1, int c2, int k2) {
        // The animation's two points are in screen pixels and the cars' marks are in the world, so
        // the marks go through the main camera first. The order of the cars matters: the first
        // gives its FirstTutorialPosition, the second its SecondTutorialPosition. Cells are given
        // as column, then row.
        const auto* glide = s.At<MoveBetweenPointsAnimation>("Canvas/GamePlayScreen/MergePointer");
        const engine::Camera* camera = engine::Camera::Main(s.world);
        const engine::Vec3 a = camera->WorldToScreenPoint(s.CarAt(c1, k1)->CellContentTutorialComponent()->FirstTutorialPosition());
        const engine::Vec3 b = camera->WorldToScreenPoint(s.CarAt(c2, k2)->CellContentTutorialComponent()->SecondTutorialPosition());
        EXPECT_NEAR(glide->firstPoint.x, a.x, 0.5f);
        EXPECT_NEAR(glide->firstPoint.y, a.y, 0.5f);
        EXPECT_NEAR(glide->secondPoint.x, b.x, 0.5f);
        EXPECT_NEAR(glide->secondPoint.y, b.y, 0.5f);
    }
    // The pop-up shows once the merge's burst has played.
    static void ClosePopUp(GameSession& s) {
        s.Seconds(Quarrix::Roadsiege::CarPopUpEventHandler::kShowDelay + 0.05f);
        ASSERT_TRUE(s.Press("ClosePopUpButton"));
    }
};

}  // namespace

TEST_F(TutorialTest, AFreshStartIsLedThroughBuyingTwoCarsMergingThemAndStartingTheFight) {
    GameSession s(saved);
    s.Start();
    EXPECT_TRUE(Shown(s, "BuyCarPointer"));
    EXPECT_FALSE(FightShown(s)) << "the fight button waits for its step";
    EXPECT_FALSE(Shown(s, "MergePointer"));

    ASSERT_TRUE(s.Press("BuyCarButton"));
    // The stored number is the step to run next: 0 and 1 are the purchases, 2 the merge, 3 the
    // fight, and 4 means that all are done.
    EXPECT_EQ(Stored(s), 1);
    EXPECT_TRUE(Shown(s, "BuyCarPointer")) << "one press completes one step: the second purchase is still asked for";

    ASSERT_TRUE(s.Press("BuyCarButton"));
    EXPECT_EQ(Stored(s), 2);
    EXPECT_FALSE(Shown(s, "BuyCarPointer"));
    EXPECT_TRUE(Shown(s, "MergePointer"));
    ExpectGlideBetween(s, 0, 0, 1, 0);
    EXPECT_FALSE(FightShown(s));

    s.Drag(0, 0, 1, 0);  // the way the pointer glides
    EXPECT_EQ(Stored(s), 3);
    EXPECT_FALSE(Shown(s, "MergePointer"));
    EXPECT_TRUE(FightShown(s));
    // The first level-1 car has its pop-up, once the merge's burst has played: the hand waits behind
    // it, not drawn through it.
    s.Seconds(Quarrix::Roadsiege::CarPopUpEventHandler::kShowDelay + 0.05f);
    // Without this check the hidden hand below would prove little, as it could be missing for some
    // reason other than the pop-up.
    ASSERT_TRUE(s.At<Quarrix::Roadsiege::OpenNewCarPopUp>("Canvas/PopUpLayer/NewCarPopUp")->IsShown());
    EXPECT_FALSE(Shown(s, "FightPointer")) << "the hand shows through the pop-up";

    ASSERT_TRUE(s.Press("ClosePopUpButton"));
    EXPECT_TRUE(Shown(s, "FightPointer")) << "the step's hand comes back as the pop-up closes";
    ASSERT_TRUE(s.Press("FightButton"));
    EXPECT_EQ(Stored(s), 4);
    EXPECT_EQ(s.Level().LevelState(), Quarrix::LevelState::Fight);
    EXPECT_FALSE(Shown(s, "FightPointer"));
    EXPECT_EQ(Control(s), nullptr) << "the finished tutorial is gone";
}

TEST_F(TutorialTest, APlayerWhoLeftMidTutorialComesBackToTheSameStepAndItWaitsForTheCarsToMerge) {
    {
        // The block ends the first session before the second opens, so only the stored record
        // passes between them.
        GameSession first(saved);
        first.Start();
        ASSERT_TRUE(first.Press("BuyCarButton"));
        EXPECT_EQ(Stored(first), 1);
    }
    GameSession s(saved);
    s.Start();
    EXPECT_EQ(Control(s)->ActiveTutorialIndex, 1);
    EXPECT_TRUE(Shown(s, "BuyCarPointer"));
    EXPECT_FALSE(FightShown(s));
    // The step outlives the restart but the purchase does not, so the step can be ahead of the
    // field: the next purchase reaches step 2 with a single car.
    EXPECT_EQ(s.Money(), 500) << "the level was left before its end: no car and the money of the last level end";

    ASSERT_TRUE(s.Press("BuyCarButton"));
    EXPECT_EQ(Stored(s), 2);
    s.Frames(2);
    EXPECT_FALSE(Shown(s, "MergePointer")) << "one car: nothing to merge yet";
    EXPECT_FALSE(FightShown(s)) << "a second car can still be bought, so the step waits";

    ASSERT_TRUE(s.Press("BuyCarButton"));
    EXPECT_TRUE(Shown(s, "MergePointer"));
    ExpectGlideBetween(s, 0, 0, 1, 0);
}

TEST_F(TutorialTest, AMergeStepThatCanNeverHaveTwoCarsGivesWaySoTheFightButtonComes) {
    // Resumed at the merge step on a field that was not saved mid-level: it waits while cars can
    // still be bought, and gives way when they cannot.
    struct Case {
        int money;
        int stored;
        bool fightShown;
    };
    // With 500 a car can still be bought, so the step stays at 2 and the button stays hidden. With
    // 100 none can be, so the step goes from 2 to 3 without a merge, and the button and its hand
    // appear.
    for (Case c : {Case{500, 2, false}, Case{100, 3, true}}) {
        SCOPED_TRACE(c.money);
        saved.Record({{"TutorialIndex", 2}, {"Resources", {{"Money", c.money}}}});
        GameSession s(saved);
        s.Start();
        s.Frames(2);
        EXPECT_EQ(Stored(s), c.stored);
        EXPECT_EQ(FightShown(s), c.fightShown);
        EXPECT_EQ(Shown(s, "FightPointer"), c.fightShown);
        EXPECT_FALSE(Shown(s, "MergePointer"));
    }
}

TEST_F(TutorialTest, MergingTheCarPointedAtWithAThirdCarCompletesTheMergeStep) {
    // Two open rows on the first level's two columns: the third car goes to the second row.
    saved.Record({{"Resources", {{"Money", 2000}}}, {"OpenRowsCount", 2}});
    GameSession s(saved);
    s.Start();
    // The first two presses complete steps 0 and 1; the third comes while the merge step is
    // running. One open row would have only two cells, with no room for this car.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.Press("BuyCarButton"));
    ASSERT_NE(s.CarAt(1, 1), nullptr);
    EXPECT_EQ(Stored(s), 2) << "the third purchase is not a step";
    ExpectGlideBetween(s, 0, 0, 1, 0);

    // The third car is dropped on the car at (0, 0), one end of the glide; the car at (1, 0), the
    // other end, takes no part.
    s.Drag(1, 1, 0, 0);
    EXPECT_EQ(Stored(s), 3) << "a merge is what the step asks for, whichever two cars made it";
    EXPECT_TRUE(FightShown(s));
}

TEST_F(TutorialTest, ThePointerFollowsACarMovedToAnotherCell) {
    saved.Record({{"OpenRowsCount", 2}});  // a free cell to move to
    GameSession s(saved);
    s.Start();
    ASSERT_TRUE(s.Press("BuyCarButton"));
    ASSERT_TRUE(s.Press("BuyCarButton"));
    s.Drag(1, 0, 1, 1);
    ASSERT_EQ(s.CarAt(1, 0), nullptr);
    ASSERT_NE(s.CarAt(1, 1), nullptr);
    // The frame gives the pointer time to take up the car's new place. A move is no merge, so the
    // step stays at 2.
    s.Frames(1);
    EXPECT_EQ(Stored(s), 2);
    EXPECT_TRUE(Shown(s, "MergePointer"));
    ExpectGlideBetween(s, 0, 0, 1, 1);
}

TEST_F(TutorialTest, AWinSetsTheStepBackToTheStartAndACompletedTutorialNeverHidesTheFightButton) {
    saved.Record({{"TutorialIndex", 2}});
    {
        GameSession s(saved);
        s.Start();
        // The win is raised directly, with no merge or fight before it, so the change from 2 to 0
        // comes from the win itself.
        EventManager::TriggerEvent(Quarrix::CoreLevelEvents::LevelFinish, true);
        EXPECT_EQ(Stored(s), 0);
    }
    // 4 is one past the last step, 3, so no control is left to hold back the fight button.
    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    EXPECT_EQ(Control(s), nullptr);
    EXPECT_TRUE(FightShown(s));
    EXPECT_FALSE(Shown(s, "BuyCarPointer"));
}

TEST_F(TutorialTest, ALevelLeftMidStepTakesTheStepsPointerWithIt) {
    GameSession s(saved);
    s.Start();
    ASSERT_TRUE(s.Press("BuyCarButton"));
    ASSERT_TRUE(s.Press("BuyCarButton"));
    ASSERT_TRUE(Shown(s, "MergePointer"));
    // The merge step is still running here, so its own completion cannot be what hides the
    // pointer.
    EventManager::TriggerEvent(Quarrix::CoreLevelEvents::LevelFinish, true);
    // The next level's button comes with the win window, so the wait goes a little past that
    // window's delay.
    s.Seconds(s.Game().openWinWindowTime + 0.1f);
    ASSERT_TRUE(s.Press("NextLevelButton"));
    EXPECT_EQ(s.Game().LevelManager()->CurrentLevelIndex(), 1);
    EXPECT_FALSE(Shown(s, "MergePointer")) << "the next level has no tutorial and shows no pointer";
    EXPECT_FALSE(Shown(s, "BuyCarPointer"));
    EXPECT_TRUE(FightShown(s));
}

// --- the sequencer's rules, on steps of the test's own -----------------------------------------------

namespace {

class Step final : public Quarrix::BaseTutorialPart {
public:
    // Lets a test complete a step at will, even one whose turn has not come.
    void Done() { TutorialComplete(); }
};

}  // namespace

TEST_F(TutorialTest, AStepThatIsNotSavedIsRepeatedAndAForcedStepTakesOverTheSequence) {
    saved.Record({{"LevelNumber", 1}});  // a level without a tutorial of its own
    GameSession s(saved);
    s.Start();
    engine::Node* root = s.world.CreateNode("OwnTutorial", s.Level().GetNode());
    // Kept inactive while it is put together, so the control starts with its four steps and their
    // flags in place.
    root->SetActive(false);
    auto* control = root->AddComponent<Quarrix::TutorialControl>();
    Step* steps[4];
    for (int i = 0; i < 4; ++i) steps[i] = s.world.CreateNode("Step" + std::to_string(i), root)->AddComponent<Step>();
    steps[0]->isSave = false;
    steps[2]->isForce = true;
    root->SetActive(true);
    s.Frames(1);
    ASSERT_EQ(control->tutorialObjects.size(), 4u);
    EXPECT_TRUE(steps[0]->IsActiveTutorial());

    steps[0]->Done();
    EXPECT_EQ(control->ActiveTutorialIndex, 1);
    EXPECT_EQ(Stored(s), 0) << "not saved: a restart would ask for it again";
    EXPECT_TRUE(steps[1]->IsActiveTutorial());

    // Step 1 is active, so this call comes too early and must change nothing; the same call is
    // accepted further down, once step 3 is active.
    steps[3]->Done();
    EXPECT_EQ(control->ActiveTutorialIndex, 1) << "a step that is not running and not forced is ignored";

    // Step 1 is active and is never completed: the forced step 2 jumps over it, and the sequence
    // moves on to 2 + 1 = 3. The stored number goes from 0 straight to 3, since it is a position
    // and not a count of completed steps.
    steps[2]->Done();
    EXPECT_EQ(control->ActiveTutorialIndex, 3) << "the forced step becomes the active one and the sequence goes on after it";
    EXPECT_EQ(Stored(s), 3);
    EXPECT_TRUE(steps[3]->IsActiveTutorial());
    steps[3]->Done();
    EXPECT_EQ(Stored(s), 4);
    s.Frames(1);
    EXPECT_EQ(s.world.Find("OwnTutorial"), nullptr);
}

TEST_F(TutorialTest, ADamagedNegativeStepStartsTheTutorialFromItsFirstStep) {
    saved.Record({{"TutorialIndex", -3}});
    GameSession s(saved);
    // The capture must be in place before Start, which is where the complaint about the step is
    // expected.
    engine::LogCapture log;
    s.Start();
    EXPECT_TRUE(log.Contains("negative")) << log.Text();
    EXPECT_EQ(Control(s)->ActiveTutorialIndex, 0);
    EXPECT_TRUE(Shown(s, "BuyCarPointer"));
}
