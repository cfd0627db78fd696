// Flying money labels on the real game scene: a payment at a death makes a display there, which takes
// one label from the label pool, tilts it, lets it drift up its own axis and gives it back after its
// lifetime; the display goes after its own.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/money/death_money_reward_component.hpp"
#include "config/money_spawner_canvas_config.hpp"
#include "config/particle_spawner_config.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "tests/ui/game_session.hpp"
#include "ui/feedback/ui_money_spawner.hpp"

using namespace uitest;

namespace {

// A tilt about z in degrees as the engine reads it back ([0, 360)), brought to (-180, 180].
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

class MoneyLabelsTest : public UiSessionTest {
protected:
    // Declaration order matters for these two members: the label template is looked up through the
    // content reference, so content has to be initialised first.
    const engine::content::ContentStore& content = *roadsiege::BuiltInContent();
    const engine::Template& label = *content.FindTemplate("templates/effects/money_label");

    // A fighter's death at `at` paying `amount`, shown with the given display config.
    static void Death(GameSession& s, engine::Vec3 at, int amount, const MoneySpawnerCanvasConfig* config) {
        // A fresh node stands in for a fighter on each call. It is placed before the reward is
        // applied, because the display appears where the node stands. No frame runs in here, so a
        // caller can inspect the labels before they start to drift.
        engine::Node* fighter = s.world.CreateNode("Fighter");
        fighter->SetPosition(at);
        fighter->AddComponent<Quarrix::Roadsiege::DeathMoneyRewardComponent>()->ApplyMoneyReward(amount, config);
    }
    // The labels handed out now, made from the label template.
    std::vector<Quarrix::UIMoneyParticle*> LabelsOut(GameSession& s) {
        std::vector<Quarrix::UIMoneyParticle*> out;
        // Searches the whole scene root by root, then asks the pool about each label found, so
        // that a label waiting in the pool for its next use is not counted.
        for (std::size_t i = 0; i < s.world.RootCount(); ++i)
            for (auto* l : s.world.Root(i)->GetComponentsInChildren<Quarrix::UIMoneyParticle>(false))
                if (Quarrix::PoolManager::Instance()->IsHandedOut(l)) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(MoneyLabelsTest, APaymentShowsItsAmountAtARandomPointOfTheDisplayTiltedAndDriftingThenGoesBack) {
    // The defaults, on a display of 2 x 1 world units.
    Quarrix::ParticleSpawnerConfig labels;
    labels.shopLabel = &label;
    const Quarrix::ParticleSpawnerConfig* labelsPtr = &labels;
    // The builder captures the pointer, not the struct, so each display made from this template
    // reads the same labels object, which has to outlive them all. Locals are destroyed in reverse
    // order, so declaring the configs and the template ahead of the session keeps them alive until
    // the session has gone.
    engine::Template display("Display", [labelsPtr](engine::Node& root) {
        root.AddComponent<engine::UIRect>(engine::Vec2(2.f, 1.f));
        root.AddComponent<Quarrix::UIMoneySpawner>()->config = labelsPtr;
    });
    MoneySpawnerCanvasConfig shown;
    shown.moneySpawner = &display;

    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    const int before = s.Money();
    const engine::Vec3 at(2.f, 0.5f, 6.f);
    // Six payments at one spot give six independent random start points and add 6 x 25 = 150 to
    // the balance read just before.
    for (int i = 0; i < 6; ++i) Death(s, at, 25, &shown);
    EXPECT_EQ(s.Money(), before + 6 * 25);
    const std::vector<Quarrix::UIMoneyParticle*> out = LabelsOut(s);
    ASSERT_EQ(out.size(), 6u) << "one label per payment, from the pool";
    bool allAtCentre = true;
    for (Quarrix::UIMoneyParticle* l : out) {
        EXPECT_EQ(l->GetNode()->SourceTemplate(), &label);
        EXPECT_EQ(l->textMesh->text, "25");
        const engine::Vec3 p = l->GetNode()->Position();
        // The 2 x 1 display is centred on the death at (2, 0.5), so x must lie in 1 to 3 and y in
        // 0 to 1. The bounds hold only because no time has passed: at 30 units a second, a label
        // leaves this rectangle within a few frames.
        EXPECT_GE(p.x, at.x - 1.f);
        EXPECT_LE(p.x, at.x + 1.f);
        EXPECT_GE(p.y, at.y - 0.5f);
        EXPECT_LE(p.y, at.y + 0.5f);
        EXPECT_FLOAT_EQ(p.z, at.z);
        // One label away from the centre is enough to clear the flag.
        allAtCentre = allAtCentre && p == at;
        const engine::Vec3 tilt = l->GetNode()->EulerAngles();
        EXPECT_NEAR(Signed(tilt.x), 0.f, 1e-3f);
        EXPECT_NEAR(Signed(tilt.y), 0.f, 1e-3f);
        // Signed turns a reading such as 330 into -30, so one range covers tilts to both sides.
        // The extra 0.001 absorbs rounding when the angle is read back from the rotation.
        EXPECT_GE(Signed(tilt.z), -30.001f);
        EXPECT_LE(Signed(tilt.z), 30.001f);
    }
    EXPECT_FALSE(allAtCentre) << "the start points are random";

    Quarrix::UIMoneyParticle* first = out.front();
    // Start point and up axis are both taken before time runs, as the reference for the drift.
    // Half a second at 30 units a second gives 15 units, and the 0.6 tolerance equals 0.02 s of
    // travel.
    const engine::Vec3 start = first->GetNode()->Position();
    const engine::Vec3 up = first->GetNode()->Up();
    s.Seconds(0.5f);
    const engine::Vec3 moved = first->GetNode()->Position() - start;
    EXPECT_NEAR(glm::length(moved), 15.f, 0.6f) << "30 units a second";
    EXPECT_NEAR(glm::dot(glm::normalize(moved), up), 1.f, 1e-4f) << "along its own tilted up axis";

    // Brings the label's age to 1.05 s, just past its one-second lifetime. Its node is switched
    // off, not destroyed, which is why first can still be read below.
    s.Seconds(0.55f);
    EXPECT_TRUE(LabelsOut(s).empty()) << "back in the pool after a second";
    EXPECT_FALSE(first->GetNode()->ActiveInHierarchy());
    // A Ref turns false once its node is destroyed, where a raw pointer would dangle. The display
    // is still there at 1.05 s, and two more seconds take it to 3.05 s, past its three.
    engine::Ref<engine::Node> aDisplay = s.world.Find("Display");
    ASSERT_TRUE(aDisplay);
    s.Seconds(2.f);
    EXPECT_FALSE(aDisplay) << "the display is destroyed after three seconds";
}

TEST_F(MoneyLabelsTest, TheAuthoredDisplayStartsItsLabelAtThePlaceOfDeathWhenNotRandom) {
    // Works on a copy of the authored record, so switching off the random start stays within this
    // test.
    Quarrix::ParticleSpawnerConfig labels = *content.Record<Quarrix::ParticleSpawnerConfig>("configs/ui#moneyLabels");
    labels.isRandomPoition = false;
    const Quarrix::ParticleSpawnerConfig* labelsPtr = &labels;
    engine::Template display("Display", [labelsPtr](engine::Node& root) {
        root.AddComponent<engine::UIRect>(engine::Vec2(2.f, 1.f));
        root.AddComponent<Quarrix::UIMoneySpawner>()->config = labelsPtr;
    });
    MoneySpawnerCanvasConfig exact;
    exact.moneySpawner = &display;

    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    Death(s, {-3.f, 0.25f, 9.f}, 40, &exact);
    std::vector<Quarrix::UIMoneyParticle*> out = LabelsOut(s);
    ASSERT_EQ(out.size(), 1u);
    // Exact equality is possible here because there is no random offset and no frame has moved the
    // label yet.
    EXPECT_EQ(out[0]->GetNode()->Position(), engine::Vec3(-3.f, 0.25f, 9.f));

    // The game's own display, as the fighters' and cars' deaths make it.
    const auto* authored = content.Record<MoneySpawnerCanvasConfig>("configs/ui#moneyDisplay");
    ASSERT_NE(authored, nullptr);
    Death(s, {1.f, 0.f, 4.f}, 7, authored);
    // No time has passed since the first payment, so its label is still out and the list has to be
    // read again to include the second.
    out = LabelsOut(s);
    ASSERT_EQ(out.size(), 2u);
    for (auto* l : out) {
        // The two labels are told apart by their amounts, 40 and 7, so the check does not depend
        // on the order in which the scene is searched.
        if (l->textMesh->text == "7") {
            EXPECT_LE(glm::length(l->GetNode()->Position() - engine::Vec3(1.f, 0.f, 4.f)), 0.7f) << "within the display's rectangle";
        }
    }
}

TEST_F(MoneyLabelsTest, WithoutAPoolForTheLabelThePaymentShowsNoLabel) {
    // This template exists only in this test, so the pool manager has no pool set up for it.
    engine::Template stray("StrayLabel", [](engine::Node& root) { root.AddComponent<Quarrix::UIMoneyParticle>(); });
    Quarrix::ParticleSpawnerConfig labels;
    labels.shopLabel = &stray;
    const Quarrix::ParticleSpawnerConfig* labelsPtr = &labels;
    engine::Template display("Display", [labelsPtr](engine::Node& root) { root.AddComponent<Quarrix::UIMoneySpawner>()->config = labelsPtr; });
    MoneySpawnerCanvasConfig shown;
    shown.moneySpawner = &display;

    saved.Record({{"TutorialIndex", 4}});
    GameSession s(saved);
    s.Start();
    const int before = s.Money();
    Death(s, {0.f, 0.f, 5.f}, 10, &shown);
    EXPECT_EQ(s.Money(), before + 10) << "the money is paid all the same";
    EXPECT_TRUE(LabelsOut(s).empty());
    // Asks the pool manager for its own total as well, since LabelsOut sees only labels that hang
    // under a scene root.
    EXPECT_EQ(Quarrix::PoolManager::Instance()->HandedOutCount(), 0u);
}
