// Hit points: death reported once, revival only by Restart, and the bar shown for showTime after the
// last hit that left its owner alive.
#include <gtest/gtest.h>

#include <vector>

#include "battle/hp/base_hp_component.hpp"
#include "battle/hp/hp_canvas.hpp"
#include "config/hp_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/graphic.hpp"

using namespace Quarrix::Roadsiege;

namespace {

// Bars are timed in whole steps of this length, so the tests allow 2 * kDt, 0.2 s, of slack around
// an expected time.
constexpr float kDt = 0.1f;

class HpTest : public ::testing::Test {
protected:
    // The tree is built under an inactive owner and switched on last, so the bar's fields and the
    // DieEvent handler are in place before the components become active.
    HpTest() {
        engine::Node* owner = world.CreateNode("Fighter");
        owner->SetActive(false);
        engine::Node* barNode = world.CreateNode("HpBar", owner);
        bar = barNode->AddComponent<HpCanvas>();
        engine::Node* visible = world.CreateNode("Visible", barNode);
        fill = visible->AddComponent<engine::Image>();
        bar->hidingObject = visible;
        bar->filledImage = fill;
        bar->showTime = 1.f;
        hp = owner->AddComponent<BaseHpComponent>();
        hp->DieEvent.Add(this, &HpTest::OnDie);
        owner->SetActive(true);
    }
    // The body runs before the members are destroyed, so the world and its hp component still
    // exist when the handler is taken off.
    ~HpTest() override { hp->DieEvent.Remove(this, &HpTest::OnDie); }

    void OnDie() { ++deaths; }
    bool Shown() const { return bar->IsVisibe(); }
    // Steps until the bar hides; returns the seconds it took, or -1 if it stays.
    float SecondsUntilHidden(float limit = 5.f) {
        // A bar that is already hidden gives 0. One that outlasts the limit gives -1, which is far
        // enough from the expected times to fail the caller's EXPECT_NEAR.
        float t = 0.f;
        while (Shown() && t < limit) {
            world.Step(kDt);
            t += kDt;
        }
        return Shown() ? -1.f : t;
    }

    engine::World world;
    HpCanvas* bar = nullptr;
    engine::Image* fill = nullptr;
    BaseHpComponent* hp = nullptr;
    int deaths = 0;
};

}  // namespace

TEST_F(HpTest, AFreshComponentHasTwoPointsAndAHitShowsTheBarAtTheRemainingShareForShowTime) {
    EXPECT_FALSE(Shown()) << "the bar starts hidden";
    EXPECT_FLOAT_EQ(hp->Hp(), 2.f);
    hp->SetHp(1.f);
    EXPECT_TRUE(Shown());
    // No config was given, so the full length is the default 2 points: 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
    EXPECT_NEAR(SecondsUntilHidden(), 1.f, 2 * kDt);
    EXPECT_EQ(deaths, 0);
}

TEST_F(HpTest, HitsInARowKeepOneBarUpUntilShowTimeAfterTheLastOne) {
    HpConfig config;
    config.startHp = 10.f;
    hp->InitConfig(config);
    // The component holds the config's address, not a copy, so a config has to outlive any use
    // made of it through hpConfig.
    EXPECT_EQ(hp->hpConfig, &config);
    hp->SetHp(7.f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.7f);
    world.Run(6, kDt);  // 0.6 s
    EXPECT_TRUE(Shown());
    hp->SetHp(3.f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.3f);
    EXPECT_EQ(world.LiveRoutineCount(), 1u) << "a second hit does not start a second routine";
    world.Run(6, kDt);  // 1.2 s after the first hit, 0.6 s after the second
    // Were the time counted from the first hit, the bar would have gone at 1.0 s, before this
    // check at 1.2 s. The second hit restarts the count, which leaves 1.0 - 0.6 = 0.4 s.
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(SecondsUntilHidden(), 0.4f, 2 * kDt);
}

TEST_F(HpTest, WritesThatDoNotLowerThePointsNeverTouchTheBar) {
    HpConfig config;
    config.startHp = 10.f;
    // A marker that neither 12 / 10 nor 10 / 10 would produce, so a write to the image shows up
    // below.
    fill->SetFillAmount(0.25f);
    for (float value : {12.f, 10.f}) {
        SCOPED_TRACE(value);
        // Refills to 10 in both rounds, which makes 12 a raise and 10 an equal write. The raise is
        // kept as written, not cut back to startHp.
        hp->InitConfig(config);
        hp->SetHp(value);
        EXPECT_FALSE(Shown());
        EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
        EXPECT_FLOAT_EQ(hp->Hp(), value);
    }
    EXPECT_EQ(deaths, 0);
}

TEST_F(HpTest, DeathIsReportedOnceAndHidesTheBarAtOnce) {
    HpConfig config;
    config.startHp = 10.f;
    hp->InitConfig(config);
    hp->SetHp(0.f);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(hp->IsDie());
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.f);
    hp->SetHp(-5.f);
    // Going up to 3 and down to 0 crosses zero a second time. It is the component's dead state,
    // not its points, that keeps the event from being raised again.
    hp->SetHp(3.f);
    hp->SetHp(0.f);
    EXPECT_EQ(deaths, 1) << "later writes, down or up, raise nothing";
    EXPECT_FLOAT_EQ(hp->Hp(), 0.f);
}

TEST_F(HpTest, AHitThenADeathWithinShowTimeHidesAtOnceAndTheRunningRoutineEndsQuietly) {
    HpConfig config;
    config.startHp = 10.f;
    hp->InitConfig(config);
    hp->SetHp(5.f);
    ASSERT_TRUE(Shown());
    hp->SetHp(-1.f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(deaths, 1);
    // 20 steps are 2 s, twice showTime, so the routine begun by the hit has had time to run out
    // and must not bring the bar back.
    world.Run(20, kDt);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(bar->IsRoutineRunning());
}

TEST_F(HpTest, AHandlerThatWritesAgainDuringDeathCausesNoSecondDeath) {
    // Writes hit points from inside the death event. The component must count as dead before it
    // raises DieEvent, or this nested write would raise it again and the handler would call itself
    // without end.
    struct Rewriter {
        BaseHpComponent* hp;
        int calls = 0;
        void OnDie() {
            ++calls;
            hp->SetHp(-3.f);
        }
    } rewriter{hp};
    hp->DieEvent.Add(&rewriter, &Rewriter::OnDie);
    hp->SetHp(0.f);
    EXPECT_EQ(rewriter.calls, 1);
    EXPECT_EQ(deaths, 1);
    // The rewriter is a local and goes before hp does, so its handler must be removed here.
    hp->DieEvent.Remove(&rewriter, &Rewriter::OnDie);
}

TEST_F(HpTest, OnlyRestartRevivesInitConfigRefillsWithoutReviving) {
    HpConfig config;
    config.startHp = 10.f;
    hp->SetHp(0.f);
    ASSERT_EQ(deaths, 1);

    hp->InitConfig(config);
    EXPECT_FLOAT_EQ(hp->Hp(), 10.f);
    // InitConfig put the points back to 10 but left the component dead, so this fall to 0 is not a
    // new death.
    hp->SetHp(0.f);
    EXPECT_EQ(deaths, 1) << "InitConfig alone does not revive";

    hp->Restart(10.f);
    EXPECT_FLOAT_EQ(hp->Hp(), 10.f);
    EXPECT_FALSE(hp->IsDie());
    hp->SetHp(6.f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.6f) << "Restart sets the bar's full length";
    hp->SetHp(0.f);
    EXPECT_EQ(deaths, 2);
}

// Die itself has no once-only guard: two calls give two reports. The guard shown in the other
// tests belongs to deaths that come through SetHp.
TEST_F(HpTest, DieReportsWhateverTheState) {
    hp->Die();
    hp->Die();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(hp->IsDie());
}

TEST_F(HpTest, ADeactivatedBarStartsAFreshRoutineAfterReactivation) {
    hp->SetHp(1.5f);
    ASSERT_TRUE(bar->IsRoutineRunning());
    bar->GetNode()->SetActive(false);
    // Deactivation ends the routine, and the bar must notice. If it still believed one was
    // running, the next hit would start none and the bar would stay up.
    EXPECT_FALSE(bar->IsRoutineRunning());
    bar->GetNode()->SetActive(true);
    hp->SetHp(1.f);
    EXPECT_TRUE(bar->IsRoutineRunning());
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(SecondsUntilHidden(), 1.f, 2 * kDt);
}

// Two degrees of missing display: the first owner has no bar at all, the second has a bar whose
// filledImage is left null. A hit must cope with both.
TEST(HpWithoutBar, AnOwnerWithoutABarOrImageStillCountsItsPoints) {
    engine::World world;
    engine::Node* owner = world.CreateNode("Car");
    auto* hp = owner->AddComponent<BaseHpComponent>();
    hp->SetHp(1.f);
    hp->SetHp(0.f);
    EXPECT_TRUE(hp->IsDie());

    engine::Node* other = world.CreateNode("Other");
    other->SetActive(false);
    auto* bar = world.CreateNode("Bar", other)->AddComponent<HpCanvas>();
    bar->hidingObject = world.CreateNode("Visible", bar->GetNode());
    auto* hp2 = other->AddComponent<BaseHpComponent>();
    other->SetActive(true);
    hp2->SetHp(1.f);
    EXPECT_TRUE(bar->IsVisibe()) << "a bar without an image still shows";
}
