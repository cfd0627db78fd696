/*
 * Runs animator state machines inside a small simulated world and checks which clip events arrive,
 * which state they end in and what gets logged. A controller built in code declares parameters,
 * states and transitions; an animator on a node plays it, and the Animation subsystem moves it on
 * as the world steps, handing clip events to the receiver on the same node. The tests set
 * parameters or triggers, step the world by a chosen frame length and then read the receiver's
 * record or the current state. A frame looks at transitions first and then plays its full length
 * of whichever clip is current, and many expected numbers rest on that order. Event and exit times
 * are normalised, so 1 is one whole pass of the clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animation.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

using namespace engine;

namespace {
using Mode = AnimatorConditionMode;

// Receives clip events; a test may give it something to do on each.
class Receiver : public Component {
public:
    // Owned copies in order of arrival, because the view handed to OnMessage need not outlive the
    // call.
    std::vector<std::string> calls;
    // Empty unless a test sets it. It runs in the middle of event delivery, so what it does to
    // nodes and animators happens while the animation phase is still under way.
    std::function<void(std::string_view)> onMessage;

    // The name is recorded before the handler runs, so an event whose handler switches off or
    // destroys its own node is still counted.
    bool OnMessage(std::string_view name) override {
        calls.emplace_back(name);
        if (onMessage) onMessage(name);
        return true;
    }
    int Count(std::string_view name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

// Shaped like the fighter's: idle, run and attack, a death that plays once, dances and a hit reaction.
std::shared_ptr<const AnimatorController> FighterController() {
    // Parameters come first, then states, then transitions: a state's speed parameter and a
    // transition's ends and conditions are checked as they are added, and an unknown name throws.
    // The first state added, Idle, is the one an animator starts in.
    auto c = std::make_shared<AnimatorController>("Fighter");
    c->AddBool("Run").AddBool("Attack").AddFloat("attackSpeed", 1.f).AddFloat("moveSpeed", 1.f);
    c->AddTrigger("Death").AddTrigger("FunnyDance").AddTrigger("SadDance").AddTrigger("Hit");
    c->AddState({.name = "Idle"});
    c->AddState({.name = "Run", .length = 0.8f, .speedParameter = "moveSpeed"});
    // The blow sits at half the clip. At attackSpeed 2 the 1 s clip passes twice a second, so
    // blows fall 0.25 s, 0.75 s, 1.25 s and so on after the state is entered.
    c->AddState({.name = "Attack", .length = 1.f, .speedParameter = "attackSpeed", .events = {{0.5f, "HitEnemy"}}});
    // The event is at the very end of a clip that does not loop, so it checks that time 1 is
    // reached and that holding there does not fire it again.
    c->AddState({.name = "Death", .length = 1.f, .loop = false, .events = {{1.f, "DeathEnd"}}});
    c->AddState({.name = "FunnyDance"});
    c->AddState({.name = "SadDance"});
    c->AddState({.name = "Hit", .length = 0.4f, .loop = false});
    c->AddTransition({.from = "Idle", .to = "Run", .conditions = {{Mode::If, "Run"}}});
    c->AddTransition({.from = "Run", .to = "Idle", .conditions = {{Mode::IfNot, "Run"}}});
    // Run and Attack each lead back to Idle but not to one another, so going from one to the other
    // takes two transitions.
    c->AddTransition({.from = "Idle", .to = "Attack", .conditions = {{Mode::If, "Attack"}}});
    c->AddTransition({.from = "Attack", .to = "Idle", .conditions = {{Mode::IfNot, "Attack"}}});
    c->AddTransition({.from = "Run", .to = "Hit", .conditions = {{Mode::If, "Hit"}}});
    // No condition here: the end of the clip alone leads out, so no parameter change announces
    // this transition.
    c->AddTransition({.from = "Hit", .to = "Run", .hasExitTime = true, .exitTime = 1.f});
    // These three can be taken from whatever state is current. Neither Death nor the dances have a
    // transition of their own out, so an animator stays there until another trigger or a call to
    // Play moves it.
    c->AddAnyStateTransition({.to = "Death", .conditions = {{Mode::If, "Death"}}});
    c->AddAnyStateTransition({.to = "FunnyDance", .conditions = {{Mode::If, "FunnyDance"}}});
    c->AddAnyStateTransition({.to = "SadDance", .conditions = {{Mode::If, "SadDance"}}});
    return c;
}

// Gives each test a fresh world with the animation subsystem already in it, and helpers that make
// fighters.
class AnimatorTest : public ::testing::Test {
protected:
    World world;
    // Must stay below world, whose initialisation it needs. It has to be added before any animator
    // is made, since an animator in a world without it only warns and does not play.
    Animation& animation = world.AddSubsystem<Animation>();
    // One controller serves all the fighters of a test. Parameter values belong to the animator,
    // so setting Run on one fighter leaves the others in Idle.
    std::shared_ptr<const AnimatorController> controller = FighterController();

    // Plain pointers to objects the world owns. Once a test destroys one of them, its pointer must
    // not be used again.
    struct Fighter {
        Node* node;
        Animator* animator;
        Receiver* receiver;
    };
    // The receiver goes on the animator's own node, which is where clip events are delivered.
    Fighter MakeFighter(const char* name = "fighter") {
        Node* n = world.CreateNode(name);
        auto* a = n->AddComponent<Animator>(controller);
        return {n, a, n->AddComponent<Receiver>()};
    }
    // Only sets parameters: the fighter is still in Idle on return. The first frame takes the
    // transition to Attack and plays its whole length of the clip, so at speed 2 a 0.1 s frame
    // ends at normalised 0.2.
    Fighter Attacking(float attackSpeed, const char* name = "fighter") {
        Fighter f = MakeFighter(name);
        f.animator->SetBool("Attack", true);
        f.animator->SetFloat("attackSpeed", attackSpeed);
        return f;
    }
};
}  // namespace

// --- clip events -----------------------------------------------------------------------------

struct BlowCase {
    const char* name;
    float attackSpeed;
    // Multiplies the state's speed parameter, and scales the whole animator rather than one state.
    float animatorSpeed;
    float dt;
    int frames;
    // Total over all the frames, not per frame.
    int blows;
};
// GoogleTest finds this by argument lookup and prints the case's name when a test fails, instead
// of the raw bytes of the struct.
void PrintTo(const BlowCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, because AnimatorTest already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class AnimatorBlows : public AnimatorTest, public ::testing::WithParamInterface<BlowCase> {};

// The 1 s attack clip has its blow at 0.5: blows per second are the attack speed.
TEST_P(AnimatorBlows, LandAtTheClipRateTimesTheSpeedParameter) {
    const BlowCase& c = GetParam();
    Fighter f = Attacking(c.attackSpeed);
    f.animator->speed = c.animatorSpeed;
    int previous = 0;
    // Passes of the 1 s clip in one frame, rounded down, plus one for the event a partial pass may
    // cross: 0.1 s at speed 2 gives 0 + 1. It is an upper bound only; the total below is exact.
    // The product has to fit an int, which 1e7 / 60 does.
    const int perFrameMost = static_cast<int>(c.dt * c.attackSpeed * c.animatorSpeed) + 1;
    for (int i = 0; i < c.frames; ++i) {
        world.Step(c.dt);
        const int now = f.receiver->Count("HitEnemy");
        ASSERT_LE(now - previous, perFrameMost) << "frame " << i + 1;
        previous = now;
    }
    EXPECT_EQ(f.receiver->Count("HitEnemy"), c.blows);
    // Holds for the zero and negative speeds too: a clip that stands still does not keep the
    // animator from taking the transition into Attack.
    EXPECT_TRUE(f.animator->IsInState("Attack"));
}

// Blows are the passes played, as each pass holds one event: 20 frames of 0.1 s at 2 × 1.5 are 6
// passes and 6 blows. A frame spanning several passes lands a single blow, so 4 frames of 5 passes
// give 4, not 20. With 0.25 s frames the second one ends exactly on 0.5, and the event must count
// in that frame and not again in the next. Two factors of -1 would multiply to 1 and give 5 blows,
// yet none are expected.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorBlows,
                         ::testing::Values(BlowCase{"SpeedOneTwiceInTwoSeconds", 1.f, 1.f, 0.1f, 20, 2},
                                           BlowCase{"SpeedTwoFourTimesInTwoSeconds", 2.f, 1.f, 0.1f, 20, 4},
                                           BlowCase{"SpeedTwoOverTenSeconds", 2.f, 1.f, 0.1f, 100, 20},
                                           BlowCase{"SpeedOneAt60Hz", 1.f, 1.f, 1.f / 60.f, 600, 10},
                                           BlowCase{"HalfSpeed", 0.5f, 1.f, 0.1f, 100, 5},
                                           BlowCase{"FramesLongerThanSeveralLoopsLandOneBlowEach", 2.f, 1.f, 2.5f, 4, 4},
                                           BlowCase{"TenMillionTimesTheSpeedLandsOneBlowAFrame", 1e7f, 1.f, 1.f / 60.f, 60, 60},
                                           BlowCase{"FramesEndingExactlyOnTheEvent", 1.f, 1.f, 0.25f, 40, 10},
                                           BlowCase{"SpeedZeroHolds", 0.f, 1.f, 0.1f, 50, 0},
                                           BlowCase{"AnimatorSpeedMultipliesTheParameter", 2.f, 1.5f, 0.1f, 20, 6},
                                           BlowCase{"AnimatorSpeedZeroHolds", 2.f, 0.f, 0.1f, 50, 0},
                                           BlowCase{"NegativeFactorsDoNotCancelOut", -1.f, -1.f, 0.1f, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame longer than the clip fires the last pass it reaches, (1.5, 2.5] here: each event once, in
// the order of their times; one shorter fires each crossing once.
TEST_F(AnimatorTest, LargeFrameFiresOnePassOfEventsInOrder) {
    auto c = std::make_shared<AnimatorController>("Combo");
    // Declared out of time order on purpose, so that firing them in the order of the list would
    // show. The event at 0 belongs to the start of a pass, so in the second pass it falls at 2.0.
    c->AddState({.name = "Combo", .length = 1.f, .events = {{0.75f, "Second"}, {0.f, "Start"}, {0.25f, "First"}}});
    Node* n = world.CreateNode("n");
    n->AddComponent<Animator>(c);
    auto* r = n->AddComponent<Receiver>();
    // The window holds 1.75, 2.0 and 2.25, which is why Second comes before Start although its
    // time within the clip is later.
    world.Step(2.5f);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Second", "Start", "First"}));
    r->calls.clear();
    world.Step(0.9f);  // (2.5, 3.4]
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Second", "Start", "First"}));
}

// A speed beyond counting (the clip's time grows past where a double tells passes apart) still ends
// every frame, with a blow at most.
TEST_F(AnimatorTest, AnEndlessSpeedStillEndsEveryFrame) {
    // Kept out of the table of blow cases because a frame's passes at this speed could not be cast
    // to an int. Only a ceiling is checked, one blow for each of the 120 frames.
    Fighter f = Attacking(1e30f);
    for (int i = 0; i < 120; ++i) world.Step(1.f / 60.f);
    EXPECT_LE(f.receiver->Count("HitEnemy"), 120);
    EXPECT_TRUE(f.animator->IsInState("Attack"));
}

TEST_F(AnimatorTest, ClipThatDoesNotLoopFiresItsEventsOnce) {
    Fighter f = MakeFighter();
    f.animator->SetTrigger("Death");
    // The first frame enters Death and already plays 0.1 s of it, so nine frames end at 0.9, just
    // short of the event at 1.
    world.Run(9, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Death"));
    EXPECT_EQ(f.receiver->Count("DeathEnd"), 0);
    // Three seconds more on a 1 s clip: a looping clip would have fired about three times.
    world.Run(30, 0.1f);
    EXPECT_EQ(f.receiver->Count("DeathEnd"), 1);
    EXPECT_TRUE(f.animator->IsInState("Death"));
}

TEST_F(AnimatorTest, UnhandledEventIsReportedOnce) {
    auto c = std::make_shared<AnimatorController>("Lonely");
    // Event times are normalised, so 0.5 of a 0.2 s clip is 0.1 s in. Two seconds of play cross it
    // about ten times, which makes the single report below meaningful.
    c->AddState({.name = "Loop", .length = 0.2f, .events = {{0.5f, "Nobody"}}});
    Node* n = world.CreateNode("n");
    n->AddComponent<Animator>(c);
    LogCapture log;
    world.Run(20, 0.1f);
    EXPECT_TRUE(log.Contains("'Nobody'"));
    EXPECT_TRUE(log.Contains("'Loop'"));
    // The first and last place the name is found are the same, so it was logged exactly once.
    EXPECT_EQ(log.Text().find("Nobody"), log.Text().rfind("Nobody"));
}

// --- events stop when the animator does --------------------------------------------------------

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorFiresNothingAndRestartsFromTheDefaultState) {
    Fighter f = Attacking(2.f);
    // Ten frames at normalised 0.2 each reach 2.0, past the blows at 0.5 and 1.5.
    world.Run(10, 0.1f);
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 2);

    f.animator->SetEnabled(false);
    world.Run(50, 0.1f);
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 2);
    f.node->SetActive(true);  // no change: the component itself is off

    // Enabling goes back to the default state straight away, before any frame. Attack is still
    // true, so the next frame enters the clip again from its beginning.
    f.animator->SetEnabled(true);
    EXPECT_TRUE(f.animator->IsInState("Idle"));
    EXPECT_EQ(f.animator->GetFloat("attackSpeed"), 2.f);  // parameters are kept
    world.Run(10, 0.1f);  // Idle -> Attack at once, then 2 s of clip
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 4);

    f.node->SetActive(false);
    world.Run(50, 0.1f);
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 4);
    // The subsystem counts only animators that can play: one on an inactive node has left the
    // count though it still exists.
    EXPECT_EQ(animation.AnimatorCount(), 0u);
}

// What the game does to a fighter mid-attack, from another component's Update (so before the
// animation phase of that frame).
struct StopCase {
    const char* name;
    // Gets the node, its parent and the animator, so one signature covers stopping it at any of
    // these levels.
    std::function<void(World&, Node& fighter, Node& parent, Animator&)> stop;
    int blowsAfter;  // blows once stopped, over the following 5 s
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// A fixture of its own, since a suite has one parameter type.
class AnimatorStops : public AnimatorTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AnimatorStops, NoEventAfterTheAnimatorsNodeIsGone) {
    class OnFrame : public Component {
    public:
        int frame = 0;
        std::function<void()> action;
        // Counts down and acts in the frame that brings it to zero. The counter then goes on below
        // zero, so the action runs once.
        void Update() override {
            if (--frame == 0) action();
        }
    };
    const StopCase& c = GetParam();
    Node* parent = world.CreateNode("squad");
    Fighter f = Attacking(2.f);
    f.node->SetParent(parent);
    // Counted outside the receiver because most of the cases destroy or switch off the node that
    // holds it, and its own record may be gone when the totals are checked.
    int blows = 0;
    f.receiver->onMessage = [&blows](std::string_view) { ++blows; };
    auto* trigger = world.CreateNode("game")->AddComponent<OnFrame>();
    // The countdown starts at the number of the frame to act in: twelve frames leave it at 1 and
    // the thirteenth brings it to 0.
    trigger->frame = 13;  // normalised 2.4 before this frame: blows at 0.5 and 1.5 landed
    // Captures by reference, so it must run while these locals live. The pointers are followed
    // when it runs, at which point all of the objects still exist.
    trigger->action = [&] { c.stop(world, *f.node, *parent, *f.animator); };
    world.Run(12, 0.1f);
    ASSERT_EQ(blows, 2);
    world.Step(0.1f);  // the blow at 2.5 would fall in this frame
    world.Run(50, 0.1f);
    EXPECT_EQ(blows, 2 + c.blowsAfter);
    // True for the disabled and deactivated cases as well as the destroyed ones: none may stay
    // registered.
    EXPECT_EQ(animation.AnimatorCount(), 0u);
}

// A case with 0 must suppress even the blow of the frame it acts in, as Update comes before the
// animation phase.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorStops,
    ::testing::Values(
        StopCase{"NodeDestroyed", [](World& w, Node& n, Node&, Animator&) { w.Destroy(&n); }, 0},
        StopCase{"ParentDestroyed", [](World& w, Node&, Node& p, Animator&) { w.Destroy(&p); }, 0},
        StopCase{"AnimatorDestroyed", [](World& w, Node&, Node&, Animator& a) { w.Destroy(&a); }, 0},
        StopCase{"NodeDeactivated", [](World&, Node& n, Node&, Animator&) { n.SetActive(false); }, 0},
        StopCase{"ParentDeactivated", [](World&, Node&, Node& p, Animator&) { p.SetActive(false); }, 0},
        StopCase{"AnimatorDisabled", [](World&, Node&, Node&, Animator& a) { a.SetEnabled(false); }, 0},
        // Until its delay runs out a node plays on: gone after 0.8 s, at normalised 4.2, with blows at
        // 2.5 and 3.5.
        StopCase{"NodeDestroyedWithADelay", [](World& w, Node& n, Node&, Animator&) { w.Destroy(&n, 0.75f); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheClipWithoutABurstAfterwards) {
    Fighter f = Attacking(2.f);
    world.Run(4, 0.1f);  // normalised 0.8: one blow
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 1);
    const double frozen = f.animator->NormalizedTime();
    world.time.timeScale = 0.f;
    world.Run(100, 0.1f);
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 1);
    // Compared exactly: a frame of zero length must not change the time at all, not even by
    // rounding.
    EXPECT_EQ(f.animator->NormalizedTime(), frozen);
    f.animator->SetTrigger("Death");  // transitions wait too
    world.Run(10, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Attack"));
    world.time.timeScale = 1.f;
    // Cleared while time still stands, otherwise the first moving frame would take the transition
    // to Death and the second blow would not come.
    f.animator->ResetTrigger("Death");
    world.Run(4, 0.1f);  // normalised 1.6: the second blow
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 2);
}

TEST_F(AnimatorTest, AnimatorMadeDuringAFrameStartsOnTheNext) {
    class Spawner : public Component {
    public:
        std::shared_ptr<const AnimatorController> controller;
        Animator* made = nullptr;
        void Update() override {
            // Makes a single animator even though Update runs in both steps.
            if (made) return;
            made = GetNode()->AddComponent<Animator>(controller);
            made->SetBool("Attack", true);
        }
    };
    auto* s = world.CreateNode("spawner")->AddComponent<Spawner>();
    // Set after the component is made but before the first step, which is early enough because it
    // is read only in Update.
    s->controller = controller;
    world.Step(0.1f);  // Start and Update of the spawner: the animator is made, and waits
    ASSERT_NE(s->made, nullptr);
    EXPECT_TRUE(s->made->IsInState("Idle"));
    EXPECT_EQ(s->made->NormalizedTime(), 0.0);
    // The bool set while the animator waited counts now: this frame both enters Attack and moves
    // its clip on.
    world.Step(0.1f);
    EXPECT_TRUE(s->made->IsInState("Attack"));
    EXPECT_GT(s->made->NormalizedTime(), 0.0);
}

// Builds its own world without the subsystem, which the shared fixture would have added. The
// warning comes when the animator is made, so the capture has to be in place before the node.
TEST(AnimatorWithoutSubsystem, WarnsThatNothingWillPlay) {
    World world;
    LogCapture log;
    world.CreateNode("n")->AddComponent<Animator>(FighterController());
    EXPECT_TRUE(log.Contains("AddSubsystem<engine::Animation>"));
    // Stepping such a world must simply do nothing for the animator.
    world.Run(3, 0.1f);
}

// --- event handlers that change the world ------------------------------------------------------

TEST_F(AnimatorTest, HandlerDeactivatingItsNodeStopsTheRestOfTheFrame) {
    Fighter f = Attacking(2.f);
    f.receiver->onMessage = [&](std::string_view) { f.node->SetActive(false); };
    world.Step(2.5f);  // five crossings in one frame
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 1);
    // Five more seconds of frames show that the animator stays off after the frame in which the
    // handler ran.
    world.Run(10, 0.5f);
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 1);
}

TEST_F(AnimatorTest, HandlerDestroyingNodesAndComponentsIsSafe) {
    Fighter a = Attacking(2.f, "a");
    Fighter b = Attacking(2.f, "b");
    Fighter c = Attacking(2.f, "c");
    // Watches b's receiver without owning it, and must read as null once the receiver is
    // destroyed, where the plain pointer in b would dangle.
    Ref<Receiver> bReceiver(b.receiver);
    // a's first blow: destroy its own node, turn off b's animator and destroy b, destroy c's receiver,
    // and make a new fighter.
    Node* madeByHandler = nullptr;
    // Changes the set of animators while the subsystem is going through them, both removing and
    // adding. The guard at the top keeps a later blow from touching the destroyed fighters again.
    a.receiver->onMessage = [&](std::string_view) {
        if (madeByHandler) return;
        world.Destroy(a.node);
        b.animator->SetEnabled(false);
        world.Destroy(b.node);
        world.Destroy(c.receiver);
        madeByHandler = Attacking(2.f, "new").node;
    };
    LogCapture log;
    // Each frame moves the clip by 0.4, so the second goes from 0.4 to 0.8 and crosses the blow at
    // 0.5.
    world.Run(3, 0.2f);  // the first blows fall in frame 2
    EXPECT_FALSE(world.Find("a"));
    EXPECT_FALSE(world.Find("b"));
    EXPECT_FALSE(bReceiver);
    EXPECT_EQ(bReceiver.Get(), nullptr);
    ASSERT_TRUE(madeByHandler);
    auto* made = madeByHandler->GetComponent<Receiver>();
    // c's animator plays on with no one to receive its events.
    world.Run(20, 0.1f);
    EXPECT_TRUE(log.Contains("no receiver"));
    EXPECT_GT(made->Count("HitEnemy"), 0);
    // The two left are c's, which lost only its receiver, and the new fighter's; those of a and b
    // are gone.
    EXPECT_EQ(animation.AnimatorCount(), 2u);
}

TEST_F(AnimatorTest, HandlerSendingTheAnimatorElsewhereStopsTheOldClipsEvents) {
    Fighter f = Attacking(2.f);
    // Attack stays true, so another frame would lead back into the attack. The test steps once for
    // that reason.
    f.receiver->onMessage = [&](std::string_view) { f.animator->Play("Idle"); };
    world.Step(2.5f);  // into Attack, then five crossings, cut short at the first
    EXPECT_EQ(f.receiver->Count("HitEnemy"), 1);
    EXPECT_TRUE(f.animator->IsInState("Idle"));
}

// --- triggers and conditions -----------------------------------------------------------------

TEST_F(AnimatorTest, TriggerTakesItsTransitionAndIsConsumed) {
    Fighter f = MakeFighter();
    f.animator->SetTrigger("Death");
    // A trigger reads as a bool while it is pending, which is how the tests tell pending from
    // consumed.
    EXPECT_TRUE(f.animator->GetBool("Death"));
    world.Step(0.1f);
    EXPECT_TRUE(f.animator->IsInState("Death"));
    EXPECT_FALSE(f.animator->GetBool("Death"));
    world.Run(5, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Death"));
    // Six frames of 0.1 s in a 1 s clip, counting the one that entered it. An any-state transition
    // that restarted its own state would give a smaller time.
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.6, 1e-5);  // not restarted: no self-transition
}

TEST_F(AnimatorTest, ResetTriggerDoesNotFire) {
    Fighter f = MakeFighter();
    f.animator->SetTrigger("Death");
    f.animator->ResetTrigger("Death");
    world.Run(5, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, PendingTriggerWaitsForATransitionThatUsesIt) {
    Fighter f = MakeFighter();
    // A trigger that no transition from the current state asks for is neither dropped nor
    // consumed.
    f.animator->SetTrigger("Hit");  // only Run leads to Hit
    world.Run(5, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Idle"));
    EXPECT_TRUE(f.animator->GetBool("Hit"));
    f.animator->SetBool("Run", true);
    // One transition in the frame: it reaches Run and stops there, although Hit is pending and Run
    // has a way to it.
    world.Step(0.1f);
    EXPECT_TRUE(f.animator->IsInState("Run"));
    world.Step(0.1f);
    EXPECT_TRUE(f.animator->IsInState("Hit"));
    EXPECT_FALSE(f.animator->GetBool("Hit"));
    world.Run(3, 0.1f);  // the 0.4 s clip reaches its end, the exit time
    EXPECT_TRUE(f.animator->IsInState("Hit"));
    // The entering frame played 0.1 s, so the three above reach 0.4 s, the exit time. Transitions
    // are looked at before the clip moves, so the exit is taken a frame after that.
    world.Step(0.1f);
    EXPECT_TRUE(f.animator->IsInState("Run"));
}

TEST_F(AnimatorTest, ClearingEveryTriggerLeavesOnlyTheNewestPending) {
    Fighter f = Attacking(1.f);
    world.Step(0.1f);
    f.animator->SetTrigger("Death");
    // What the game's trigger helper does: clear every trigger, then set the one wanted.
    LogCapture log;
    for (const AnimatorParameter& p : f.animator->parameters())
        if (p.type == AnimatorParameterType::Trigger) f.animator->ResetTrigger(p.nameHash);
    // Unlike an id such as 12345, which is reported as unknown, 0 must leave the log empty, as
    // checked at the end.
    f.animator->SetTrigger(0);  // the id no name hashes to: ignored, silently
    f.animator->SetTrigger("FunnyDance");
    world.Run(10, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("FunnyDance"));
    // The cleared Death must not show up again: any-state transitions apply from FunnyDance too,
    // so a leftover trigger would still pull the animator away.
    EXPECT_FALSE(f.animator->GetBool("Death"));
    EXPECT_EQ(log.Text(), "");
}

// Idle is the default state, and grounded starts true, so Fly is out of reach until a test clears
// it.
std::shared_ptr<const AnimatorController> MotionController() {
    auto c = std::make_shared<AnimatorController>("Motion");
    c->AddFloat("speed").AddBool("grounded", true).AddBool("stop");
    c->AddState({.name = "Idle"});
    c->AddState({.name = "Walk"});
    c->AddState({.name = "Fly"});
    c->AddState({.name = "Swing", .length = 1.f});
    // Both conditions must hold. At speed 0.9 in the air the first does and the second does not,
    // which leaves Fly as the only way out of Idle.
    c->AddTransition({.from = "Idle", .to = "Walk", .conditions = {{Mode::Greater, "speed", 0.5f}, {Mode::If, "grounded"}}});
    c->AddTransition({.from = "Idle", .to = "Fly", .conditions = {{Mode::IfNot, "grounded"}}});
    c->AddTransition({.from = "Walk", .to = "Idle", .conditions = {{Mode::Less, "speed", 0.5f}}});
    c->AddTransition({.from = "Fly", .to = "Idle", .conditions = {{Mode::If, "grounded"}}});
    // Needs both: stop alone does not leave, nor does passing 0.5 without it.
    c->AddTransition({.from = "Swing", .to = "Idle", .conditions = {{Mode::If, "stop"}}, .hasExitTime = true, .exitTime = 0.5f});
    return c;
}

struct ConditionCase {
    const char* name;
    const char* from;
    float speed;
    bool grounded;
    const char* expected;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

// Needs only a world with the subsystem, so it takes the plain parameterised base and leaves out
// the fighter helpers.
class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {
protected:
    World world;
    Animation& animation = world.AddSubsystem<Animation>();
};

TEST_P(AnimatorConditions, TakeTheTransitionWhoseConditionsAllHold) {
    const ConditionCase& c = GetParam();
    auto* a = world.CreateNode("n")->AddComponent<Animator>(MotionController());
    // Puts the animator in the case's starting state directly, without having to meet the
    // conditions that lead there.
    a->Play(c.from);
    a->SetFloat("speed", c.speed);
    a->SetBool("grounded", c.grounded);
    // A single frame, so the result is one transition at most and not where a chain of them would
    // settle.
    world.Step(0.1f);
    EXPECT_EQ(a->CurrentStateName(), c.expected);
}

// The two strict cases use 0.5, exactly the threshold: from Idle it is not greater and from Walk
// it is not less, so a speed sitting on the limit does not flip between the two states.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorConditions,
                         ::testing::Values(ConditionCase{"FastAndGroundedWalks", "Idle", 0.6f, true, "Walk"},
                                           ConditionCase{"GreaterIsStrict", "Idle", 0.5f, true, "Idle"},
                                           ConditionCase{"FastInTheAirFlies", "Idle", 0.9f, false, "Fly"},
                                           ConditionCase{"SlowStaysIdle", "Idle", 0.2f, true, "Idle"},
                                           ConditionCase{"SlowingDownStops", "Walk", 0.4f, true, "Idle"},
                                           ConditionCase{"LessIsStrict", "Walk", 0.5f, true, "Walk"},
                                           ConditionCase{"LandingFromFlight", "Fly", 0.f, true, "Idle"},
                                           ConditionCase{"StillFlying", "Fly", 0.f, false, "Fly"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An animator that has sat in a state for a while, with nothing to take, does not look at its
// transitions again until something changes: whatever changes must still be seen at the next frame.
TEST_F(AnimatorTest, AnAnimatorLongInAStateStillTakesATransitionAsSoonAsAParameterOrItsStateChanges) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"a bool by name", [](Animator& a) { a.SetBool("Run", true); }, "Run"},
        {"a bool by id", [](Animator& a) { a.SetBool(Animator::StringToHash("Attack"), true); }, "Attack"},
        {"a trigger", [](Animator& a) { a.SetTrigger("Death"); }, "Death"},
        {"a trigger reset and set again", [](Animator& a) { a.ResetTrigger("SadDance"), a.SetTrigger("SadDance"); }, "SadDance"},
        {"a jump to a state whose way out is timed", [](Animator& a) { a.Play("Hit"), a.SetBool("Run", true); }, "Hit"},
    };
    // Fighters of earlier rounds stay in the world and play on; each round checks only the one it
    // made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fighter f = MakeFighter();
        // One second with nothing to take, long enough for the animator to settle in Idle before
        // the change.
        world.Run(10, 0.1f);
        ASSERT_TRUE(f.animator->IsInState("Idle"));
        c.change(*f.animator);
        world.Step(0.1f);
        EXPECT_TRUE(f.animator->IsInState(c.expected)) << f.animator->CurrentStateName();
    }
    // Hit leaves for Run on its exit time, with no parameter changed on the way.
    Fighter f = MakeFighter();
    f.animator->Play("Hit");
    f.animator->SetBool("Run", true);
    // Three frames end at 0.3 of 0.4 s. The fourth reaches the exit time and the fifth leaves for
    // Run, where the bool set above keeps it.
    world.Run(3, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Hit"));
    world.Run(3, 0.1f);
    EXPECT_TRUE(f.animator->IsInState("Run"));
}

// A controller with more parameters than an animator holds in itself: the ones beyond are kept
// apart, and read and written as the first ones.
TEST(AnimatorManyParameters, EveryParameterIsKeptWhereverItIsHeld) {
    World world;
    world.AddSubsystem<Animation>();
    auto c = std::make_shared<AnimatorController>("Many");
    // Each default equals the index, so a value read from the wrong place shows at once.
    for (int i = 0; i < 20; ++i) c->AddFloat("f" + std::to_string(i), static_cast<float>(i));
    c->AddBool("go");
    c->AddState({.name = "Idle"});
    c->AddState({.name = "Going"});
    c->AddTransition({.from = "Idle", .to = "Going", .conditions = {{Mode::If, "go"}, {Mode::Greater, "f19", 30.f}}});
    auto* a = world.CreateNode("n")->AddComponent<Animator>(c);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a->GetFloat("f" + std::to_string(i)), static_cast<float>(i)) << i;
    a->SetBool("go", true);
    // Of the two conditions only go holds, as 19 is not greater than 30.
    world.Step(0.1f);
    EXPECT_TRUE(a->IsInState("Idle")) << "f19 is 19";
    a->SetFloat("f19", 31.f);
    a->SetFloat("f3", -1.f);
    world.Step(0.1f);
    EXPECT_TRUE(a->IsInState("Going"));
    EXPECT_EQ(a->GetFloat("f19"), 31.f);
    EXPECT_EQ(a->GetFloat("f3"), -1.f);
    // Next to the f19 just written and still at its default: the writes did not spill into a
    // neighbour.
    EXPECT_EQ(a->GetFloat("f18"), 18.f);
}

TEST(AnimatorExitTime, OnALoopWaitsForTheNextPassOverTheExitTime) {
    World world;
    world.AddSubsystem<Animation>();
    auto* a = world.CreateNode("n")->AddComponent<Animator>(MotionController());
    a->Play("Swing");
    world.Run(7, 0.1f);  // normalised 0.7: past this loop's 0.5
    a->SetBool("stop", true);
    // Ends on 1.5 itself and is still in Swing: reaching the exit time in a frame lets the next
    // one leave, not the same one.
    world.Run(8, 0.1f);  // up to 1.5
    EXPECT_TRUE(a->IsInState("Swing"));
    world.Step(0.1f);
    EXPECT_TRUE(a->IsInState("Idle"));
}

// --- parameters --------------------------------------------------------------------------------

TEST(AnimatorHash, IsFnv1aSoIdsAreTheSameOnEveryRun) {
    // Both results have the top bit set, so as ints the ids are negative; code must not treat a
    // negative id as invalid.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
    // Being usable in a static_assert also proves that the hash can be worked out at compile time,
    // so an id may be a constant.
    static_assert(Animator::StringToHash("Run") != Animator::StringToHash("Attack"));
    static_assert(Animator::StringToHash("") != 0);
}

TEST_F(AnimatorTest, ParametersAreListedWithTheirTypesAndIds) {
    Fighter f = MakeFighter();
    const auto& ps = f.animator->parameters();
    std::vector<std::string> triggers;
    for (const AnimatorParameter& p : ps) {
        EXPECT_EQ(p.nameHash, Animator::StringToHash(p.name)) << p.name;
        if (p.type == AnimatorParameterType::Trigger) triggers.push_back(p.name);
    }
    // The list keeps the order of declaration over all types, which the indices below rely on.
    EXPECT_EQ(ps.size(), 8u);
    EXPECT_EQ(triggers, (std::vector<std::string>{"Death", "FunnyDance", "SadDance", "Hit"}));
    EXPECT_EQ(ps[2].name, "attackSpeed");
    EXPECT_EQ(ps[2].type, AnimatorParameterType::Float);
    EXPECT_EQ(ps[0].type, AnimatorParameterType::Bool);
}

TEST_F(AnimatorTest, IdsAndNamesAddressTheSameParameter) {
    Fighter f = MakeFighter();
    static constexpr int kAttackSpeed = Animator::StringToHash("attackSpeed");
    // Written by id and read by name, then the other way round for the bool: both must reach one
    // stored value.
    f.animator->SetFloat(kAttackSpeed, 1.5f);
    EXPECT_EQ(f.animator->GetFloat("attackSpeed"), 1.5f);
    f.animator->SetBool("Run", true);
    EXPECT_TRUE(f.animator->GetBool(Animator::StringToHash("Run")));
    f.animator->SetTrigger(Animator::StringToHash("Hit"));
    EXPECT_TRUE(f.animator->GetBool("Hit"));
    f.animator->ResetTrigger(Animator::StringToHash("Hit"));
    EXPECT_FALSE(f.animator->GetBool("Hit"));
    EXPECT_EQ(f.animator->GetFloat("moveSpeed"), 1.f);  // the declared default
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Fighter f = MakeFighter();
    // Cleared between the steps, so each message checked can only come from the call just before
    // it.
    LogCapture log;
    f.animator->SetFloat("Run", 3.f);
    EXPECT_TRUE(log.Contains("'Run' is a bool, not a float"));
    EXPECT_TRUE(log.Contains("'fighter'"));
    EXPECT_FALSE(f.animator->GetBool("Run"));
    log.Clear();
    f.animator->SetTrigger("Attack");
    EXPECT_TRUE(log.Contains("'Attack' is a bool, not a trigger"));
    log.Clear();
    f.animator->SetBool("Jump", true);
    EXPECT_TRUE(log.Contains("no parameter 'Jump'"));
    log.Clear();
    f.animator->SetBool(12345, true);
    EXPECT_TRUE(log.Contains("no parameter id 12345"));
    world.Step(0.1f);
    // A trigger call that had set the bool Attack after all would have sent the animator there in
    // this frame.
    EXPECT_TRUE(f.animator->IsInState("Idle"));
}

// --- controller mistakes -------------------------------------------------------------------------

struct ControllerMistake {
    const char* name;
    std::function<void(AnimatorController&)> build;
    // A fragment of the exception's text, so it has to change together with the wording of the
    // message.
    const char* message;
};
void PrintTo(const ControllerMistake& c, std::ostream* os) { *os << c.name; }

class AnimatorControllerMistakes : public ::testing::TestWithParam<ControllerMistake> {};

TEST_P(AnimatorControllerMistakes, ThrowNamingTheControllerAndTheElement) {
    const ControllerMistake& m = GetParam();
    AnimatorController c("Broken");
    // One parameter of each type and one state, which the cases refer to or collide with.
    c.AddFloat("speed").AddBool("on").AddTrigger("go");
    c.AddState({.name = "A"});
    try {
        // The error has to come from the adding call itself, before any animator uses the
        // controller. Any exception type other than invalid_argument is not caught here and fails
        // the test.
        m.build(c);
        FAIL() << "no error for " << m.name;
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("'Broken'"), std::string::npos) << what;
        EXPECT_NE(what.find(m.message), std::string::npos) << what;
    }
}

// Each case breaks one rule and keeps the rest valid, so the error can only be the one named.
// Parameter names are unique across types: a bool called speed collides with the float. Event
// times run from 0 to 1, both of which other tests use, so 1.5 is refused.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorControllerMistakes,
    ::testing::Values(
        ControllerMistake{"UnknownTarget", [](auto& c) { c.AddTransition({.from = "A", .to = "B", .conditions = {{Mode::If, "on"}}}); }, "no state 'B'"},
        ControllerMistake{"UnknownSource", [](auto& c) { c.AddTransition({.from = "Z", .to = "A", .conditions = {{Mode::If, "on"}}}); }, "from 'Z'"},
        ControllerMistake{"UnknownParameter", [](auto& c) { c.AddAnyStateTransition({.to = "A", .conditions = {{Mode::If, "off"}}}); }, "'off', which is not a parameter"},
        ControllerMistake{"IfNotOnAFloat", [](auto& c) { c.AddAnyStateTransition({.to = "A", .conditions = {{Mode::IfNot, "speed"}}}); }, "does not suit a float"},
        ControllerMistake{"GreaterOnATrigger", [](auto& c) { c.AddAnyStateTransition({.to = "A", .conditions = {{Mode::Greater, "go"}}}); }, "does not suit a trigger"},
        ControllerMistake{"NeitherConditionNorExitTime", [](auto& c) { c.AddAnyStateTransition({.to = "A"}); }, "needs a condition or an exit time"},
        ControllerMistake{"SpeedParameterNotAFloat", [](auto& c) { c.AddState({.name = "B", .speedParameter = "on"}); }, "must be a float"},
        ControllerMistake{"UnknownSpeedParameter", [](auto& c) { c.AddState({.name = "B", .speedParameter = "pace"}); }, "'pace' is not a parameter"},
        ControllerMistake{"EventOutsideTheClip", [](auto& c) { c.AddState({.name = "B", .events = {{1.5f, "Late"}}}); }, "'Late' has time 1.5"},
        ControllerMistake{"ZeroLength", [](auto& c) { c.AddState({.name = "B", .length = 0.f}); }, "state 'B': length"},
        ControllerMistake{"DuplicateState", [](auto& c) { c.AddState({.name = "A"}); }, "state 'A' is declared twice"},
        ControllerMistake{"DuplicateParameter", [](auto& c) { c.AddBool("speed"); }, "'speed' is declared twice"},
        ControllerMistake{"UnknownDefault", [](auto& c) { c.SetDefaultState("Q"); }, "default state 'Q'"}),
    [](const auto& info) { return std::string(info.param.name); });
