/*
 * Puts two cars on a small field, merges one into the other and checks what becomes of their
 * nodes, skins, worths, events and effects. Some tests call Merge directly, which changes the
 * level and the skin and shows the effect; others go through Drop, whose drag component also adds
 * up the worths once the merge has succeeded. A replaced node stays alive until the next
 * world.Step, so tests hold engine::Ref handles and look both before and after that step. The last
 * test needs no field and checks the list of merge levels by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "field/contents/car_fixture.hpp"

using namespace carstest;

namespace {

// Counts MergeComplete raises of one car.
struct CompleteCounter {
    int count = 0;
    void OnComplete() { ++count; }
};

// Levels count from 0, so a list of 6 ends at level 5: two cars of level 4 merge into 5, while two
// of level 5 have nowhere to go.
struct MergeCase {
    const char* name;
    int levelCount;
    int draggedLevel;
    int targetLevel;
    bool merges;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeRuleTest : public CarFixture, public ::testing::WithParamInterface<MergeCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already
    // supply the level count to the base class here.
    MergeRuleTest() : CarFixture(GetParam().levelCount) {}
};

// Whether two cars merge, and everything a merge or a refusal does to both cars and the bus.
TEST_P(MergeRuleTest, MergesOnlyEqualLevelsBelowTheTop) {
    const MergeCase& c = GetParam();
    BuildField(2, 3);
    CarMergeComponent* dragged = MakeCar(c.draggedLevel, 300, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(c.targetLevel, 250, CellAt(1, 0));
    world.Step(kDt);
    // The handles are taken before the merge, because a plain pointer to the dragged node could
    // not be asked whether it is still alive after the step.
    engine::Ref<engine::Node> draggedNode = dragged->GetNode();
    engine::Ref<engine::Node> targetNode = target->GetNode();
    engine::Ref<CarSkin> targetSkin = SkinOf(target);
    // Two counters, since completion is raised on the dragged car alone; one shared counter would
    // not show which car raised it.
    CompleteCounter draggedComplete, targetComplete;
    dragged->MergeComplete().Add(&draggedComplete, &CompleteCounter::OnComplete);
    target->MergeComplete().Add(&targetComplete, &CompleteCounter::OnComplete);

    EXPECT_EQ(dragged->Merge(target), c.merges);
    EXPECT_EQ(targetComplete.count, 0);
    if (c.merges) {
        EXPECT_EQ(draggedComplete.count, 1);
        // The event carries the level reached, not the level merged: two cars of level 0 send 1.
        EXPECT_EQ(events.mergeCar, std::vector<int>{c.targetLevel + 1});
        EXPECT_EQ(target->MergeIndex(), c.targetLevel + 1);
        // Comparing the template's address shows that the skin was built from the entry for the
        // new level, as skins is indexed by level.
        EXPECT_EQ(SkinOf(target)->GetNode()->SourceTemplate(), &skins[static_cast<std::size_t>(c.targetLevel + 1)]);
        EXPECT_TRUE(draggedNode.IsAlive());  // until the end of the frame
    } else {
        EXPECT_EQ(draggedComplete.count, 0);
        EXPECT_TRUE(events.mergeCar.empty());
        EXPECT_EQ(target->MergeIndex(), c.targetLevel);
        EXPECT_EQ(dragged->MergeIndex(), c.draggedLevel);
        // A refusal must keep the same skin object; an equal skin built anew would fail here.
        EXPECT_EQ(SkinOf(target), targetSkin.Get());
        EXPECT_FALSE(targetSkin->GetNode()->IsDestroyed());
    }

    world.Step(kDt);
    // The step ends the frame and removes the dragged car's node after a merge. After a refusal
    // both cars must survive it.
    EXPECT_EQ(draggedNode.IsAlive(), !c.merges);
    ASSERT_TRUE(targetNode.IsAlive());
    EXPECT_EQ(CellAt(1, 0)->CellContent(), targetNode->GetComponent<BaseCellContent>());
    // Counted after the step, when the replaced skin is gone; before it, the old and the new skin
    // are both still there.
    EXPECT_EQ(LiveSkinCount(targetNode.Get()), 1);
}

// SingleLevel is the smallest list: level 0 is also the top, so even equal cars are refused. The
// last two cases swap the order of unequal levels, as neither direction may merge.
INSTANTIATE_TEST_SUITE_P(Levels, MergeRuleTest,
                         ::testing::Values(MergeCase{"TwoFirstLevelCars", 6, 0, 0, true}, MergeCase{"BelowTheTop", 6, 4, 4, true},
                                           MergeCase{"AtTheTop", 6, 5, 5, false}, MergeCase{"SingleLevel", 1, 0, 0, false},
                                           MergeCase{"LowerOntoHigher", 6, 2, 3, false}, MergeCase{"HigherOntoLower", 6, 3, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class MergeTest : public CarFixture {
protected:
    void SetUp() override { BuildField(2, 3); }

    // The drop of one car onto another as drag and drop makes it.
    bool Drop(CarMergeComponent* dragged, CarMergeComponent* target) {
        auto* drag = dragged->GetNode()->GetComponent<CarDragComponent>();
        // The result tells whether the drop was taken: true for a merge, false when the levels
        // don't fit and both cars stay.
        return drag->EndDragToFillCell(target->GetNode()->GetComponent<BaseCellContent>());
    }
    static int WorthOf(CarMergeComponent* car) { return car->GetNode()->GetComponent<CellContentCostComponent>()->CellContentCost(); }

    // The node made from the template at the top of the scene, or none.
    engine::Node* TopLevelCopyOf(const engine::Template& t) const {
        // Only roots are searched, so an effect attached to a car, or one lying idle under its
        // pool's node, counts as not shown.
        for (std::size_t i = 0; i < world.RootCount(); ++i)
            if (world.Root(i)->SourceTemplate() == &t) return world.Root(i);
        return nullptr;
    }
};

// The worth is added after the merge: "MergeCar" listeners still see the target's old worth.
TEST_F(MergeTest, AMergedCarIsWorthBothAndMergeCarSeesTheOldWorth) {
    CarMergeComponent* dragged = MakeCar(0, 300, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(0, 250, CellAt(1, 0));
    // Must be set before the drop, since the worth is read while the event is being raised.
    events.watchedCost = target->GetNode()->GetComponent<CellContentCostComponent>();
    ASSERT_TRUE(Drop(dragged, target));
    EXPECT_EQ(events.worthSeenOnMerge, std::vector<int>{250});
    EXPECT_EQ(WorthOf(target), 550);
}

// Worths come from the save record: their sum stops at the 32-bit limits instead of wrapping round.
struct WorthCase {
    // The worths of the two cars going in, and the worth expected on the target afterwards.
    int dragged, target, merged;
};
class MergedWorth : public MergeTest, public ::testing::WithParamInterface<WorthCase> {};

TEST_P(MergedWorth, StopsAtThe32BitLimits) {
    CarMergeComponent* dragged = MakeCar(0, GetParam().dragged, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(0, GetParam().target, CellAt(1, 0));
    ASSERT_TRUE(Drop(dragged, target));
    EXPECT_EQ(WorthOf(target), GetParam().merged);
}

constexpr int kMaxWorth = std::numeric_limits<int>::max();
constexpr int kMinWorth = std::numeric_limits<int>::min();
// 2000000000 twice is 4000000000, above the largest int, so the result stays at that limit, and
// the negative pair stops at the lowest. The largest plus the smallest is -1, which fits and must
// come out exact: the sum is limited, not the inputs.
INSTANTIATE_TEST_SUITE_P(MergeTest, MergedWorth,
                         ::testing::Values(WorthCase{2000000000, 2000000000, kMaxWorth}, WorthCase{kMaxWorth, 1, kMaxWorth},
                                           WorthCase{kMaxWorth, kMaxWorth, kMaxWorth}, WorthCase{-2000000000, -2000000000, kMinWorth},
                                           WorthCase{kMaxWorth, kMinWorth, -1}, WorthCase{300, 250, 550}));

TEST_F(MergeTest, ARefusedDropLeavesBothWorths) {
    // The dragged car is of level 1 and the target of level 0, so the levels refuse the merge and
    // no worth may move.
    CarMergeComponent* dragged = MakeCar(1, 300, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(0, 250, CellAt(1, 0));
    EXPECT_FALSE(Drop(dragged, target));
    EXPECT_EQ(WorthOf(dragged), 300);
    EXPECT_EQ(WorthOf(target), 250);
}

TEST_F(MergeTest, AMergedCarPaysBothWorthsWhenItDies) {
    CarMergeComponent* dragged = MakeCar(0, 250, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(0, 300, CellAt(1, 0));
    ASSERT_TRUE(Drop(dragged, target));
    // The dragged car's node is gone after this step, so the money counted below can come from the
    // merged car alone: 250 + 300 = 550.
    world.Step(kDt);
    SkinOf(target)->HpComponent()->SetHp(0.f);
    EXPECT_EQ(money->GetResourceCount(ResourceType::Money), 550);
}

// The target's node, content and cell stay; the skin is new, the replaced one lasts to the frame end,
// and the new body keeps the old body's heading rather than the level's spawn yaw.
TEST_F(MergeTest, MergingReplacesOnlyTheSkinAndKeepsTheHeading) {
    CarMergeComponent* dragged = MakeCar(1, 100, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(1, 100, CellAt(1, 1));
    engine::Node* targetNode = target->GetNode();
    BaseCellContent* content = targetNode->GetComponent<BaseCellContent>();
    engine::Ref<engine::Node> oldSkin = SkinOf(target)->GetNode();
    // The turn has to come before the merge, because the heading is taken from the body about to
    // be replaced.
    BodyOf(SkinOf(target))->SetEulerAngles(engine::Vec3(0.f, 70.f, 0.f));

    ASSERT_TRUE(dragged->Merge(target));
    EXPECT_EQ(target->GetNode(), targetNode);
    EXPECT_EQ(CellAt(1, 1)->CellContent(), content);
    CarSkin* newSkin = SkinOf(target);
    EXPECT_NE(newSkin->GetNode(), oldSkin.Get());
    EXPECT_EQ(newSkin->GetNode()->Parent(), targetNode);
    // The new skin must know its car as soon as Merge returns, with no frame in between.
    EXPECT_EQ(newSkin->Car(), targetNode->GetComponent<Car>());
    EXPECT_TRUE(oldSkin.IsAlive());
    EXPECT_NEAR(Yaw(BodyOf(newSkin)), 70.f, 1e-3f);
    // Hit points come from the level reached: two cars of level 1 make level 2, hence hp[2].
    EXPECT_FLOAT_EQ(newSkin->HpComponent()->Hp(), hp[2].startHp);
    world.Step(kDt);
    EXPECT_FALSE(oldSkin.IsAlive());
}

TEST_F(MergeTest, ACarMadeAtALevelRaisesNoMergeCarAndShowsNoEffect) {
    MakeCar(0, 100, CellAt(0, 0));
    // Level 3 is set directly and not reached by merging up from 0, so no event may be raised for
    // the levels below it.
    MakeCar(3, 100, CellAt(1, 0));
    EXPECT_TRUE(events.mergeCar.empty());
    for (const auto& e : effects) {
        EXPECT_EQ(TopLevelCopyOf(e), nullptr);
    }
}

// A merge during the fight lets the new skin spawn at once; before the fight it stays off.
TEST_F(MergeTest, TheNewSkinsSpawnerIsSwitchedOnOnlyDuringTheFight) {
    CarMergeComponent* a = MakeCar(0, 100, CellAt(0, 0));
    CarMergeComponent* b = MakeCar(0, 100, CellAt(1, 0));
    ASSERT_TRUE(a->Merge(b));
    EXPECT_FALSE(SkinOf(b)->Spawner()->SpawnerActivator()->IsActiveSpawner());

    // The second pair is made and merged after the fight has begun, so the same steps now run in
    // the other state.
    StartFight();
    CarMergeComponent* c = MakeCar(0, 100, CellAt(0, 1));
    CarMergeComponent* d = MakeCar(0, 100, CellAt(1, 1));
    ASSERT_TRUE(c->Merge(d));
    EXPECT_TRUE(SkinOf(d)->Spawner()->SpawnerActivator()->IsActiveSpawner());
}

// With a pool for the reached level's effect, the effect is a pooled copy at the new skin's marker,
// not attached to the car, and it goes back to its pool.
TEST_F(MergeTest, TheMergeEffectComesFromItsPoolAtTheSkinsMarker) {
    engine::Node* manager = world.Instantiate(fixtures::TemplateAt("templates/cars/merge_effect_pool"));  // one copy of effects[1]
    // Idle copies hang under this node, so its child count shows whether the one copy is in or
    // out.
    engine::Node* poolNode = manager->Child(0);
    CarMergeComponent* dragged = MakeCar(0, 100, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(0, 100, CellAt(1, 2));
    ASSERT_TRUE(dragged->Merge(target));

    ASSERT_EQ(PoolManager::Instance()->HandedOutCount(), 1u);
    EXPECT_EQ(poolNode->ChildCount(), 0u);
    engine::Node* shown = TopLevelCopyOf(effects[1]);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->ActiveInHierarchy());
    const engine::Node* marker = SkinOf(target)->MergeEffectTransform()->GetNode();
    EXPECT_NEAR(glm::distance(shown->Position(), marker->Position()), 0.f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the size of the dot product is
    // compared with 1 and its sign is ignored.
    EXPECT_NEAR(std::abs(glm::dot(shown->Rotation(), marker->Rotation())), 1.f, 1e-5f);
    EXPECT_FALSE(shown->IsDescendantOf(target->GetNode()));
    for (std::size_t k = 0; k < effects.size(); ++k) {
        // Two cars of level 0 reach level 1, so effects[1] is the one that must be showing.
        if (k == 1) continue;
        EXPECT_EQ(TopLevelCopyOf(effects[k]), nullptr) << "effect of level " << k;
    }

    // The extra 0.1 seconds carries the run past the lifetime, so the check doesn't hang on the
    // exact frame of the return.
    RunSeconds(EffectsManager::EffectLifetime + 0.1f);
    EXPECT_EQ(PoolManager::Instance()->HandedOutCount(), 0u);
    // The copy is put back under its pool and not destroyed, which is why the pointer taken
    // earlier still holds.
    EXPECT_EQ(shown->Parent(), poolNode);
}

TEST_F(MergeTest, WithoutAPoolTheMergeEffectIsAPlainStartedInstanceAtTheMarker) {
    CarMergeComponent* dragged = MakeCar(2, 100, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(2, 100, CellAt(1, 1));
    ASSERT_TRUE(dragged->Merge(target));
    engine::Node* shown = TopLevelCopyOf(effects[3]);
    ASSERT_NE(shown, nullptr);
    const engine::Node* marker = SkinOf(target)->MergeEffectTransform()->GetNode();
    EXPECT_NEAR(glm::distance(shown->Position(), marker->Position()), 0.f, 1e-4f);
    // The instance has no parent to inherit from, so the marker's scale must be written into its
    // own local scale.
    EXPECT_NEAR(glm::distance(shown->LocalScale(), kMarkerScale), 0.f, 1e-5f);
    // No frame is stepped after the merge, so the effect has to be started within the call, and
    // once only.
    EXPECT_EQ(shown->GetComponent<MergeSpark>()->starts, 1);
    EXPECT_EQ(shown->Parent(), nullptr);
}

class MergeWithoutMarkerTest : public CarFixture {
protected:
    MergeWithoutMarkerTest() : CarFixture(kMaxLevels, CarSet::WithoutMergeMarker) {}
};

// A skin without a marker shows the effect at the car node, upright, at unit scale.
TEST_F(MergeWithoutMarkerTest, TheEffectStandsUprightAtTheCarNodeAtUnitScale) {
    BuildField(2, 3);
    CarMergeComponent* dragged = MakeCar(0, 100, CellAt(0, 0));
    CarMergeComponent* target = MakeCar(0, 100, CellAt(1, 2));
    // The car is turned so that upright differs from the car's own rotation. An effect that copied
    // the 40 degrees would give a dot product of cos 20, about 0.94, and fail.
    target->GetNode()->SetEulerAngles(engine::Vec3(0.f, 40.f, 0.f));
    ASSERT_TRUE(dragged->Merge(target));
    engine::Node* shown = nullptr;
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        if (world.Root(i)->SourceTemplate() == &effects[1]) shown = world.Root(i);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(glm::distance(shown->Position(), target->GetNode()->Position()), 0.f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(shown->Rotation(), engine::Quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-5f);
    EXPECT_NEAR(glm::distance(shown->LocalScale(), engine::Vec3(1.f)), 0.f, 1e-5f);
}

TEST(CoreMergeConfigTest, ValidateNamesAnEntryWhoseIndexIsNotItsPosition) {
    MergeConfig a, b, c;
    engine::Template skin{"Skin", [](engine::Node&) {}};
    // Every entry gets a skin, so a wrong index is the one thing left to report.
    for (MergeConfig* m : {&a, &b, &c}) m->mergeVisualCar = &skin;
    a.mergeIndex = 0;
    // Entry 1 claims index 2, which entry 2 holds rightly. The index is checked against the
    // position, so the duplicate is blamed on entry 1 alone.
    b.mergeIndex = 2;
    c.mergeIndex = 2;
    Quarrix::Roadsiege::CoreMergeConfig config;
    config.mergeConfigs = {&a, &b, &c};
    const std::string problems = config.Validate();
    EXPECT_NE(problems.find("mergeConfigs[1].mergeIndex"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("mergeConfigs[2]"), std::string::npos) << problems;
    b.mergeIndex = 1;
    // An empty text means that no problem was found.
    EXPECT_EQ(config.Validate(), "");
    // Positions run from 0 to 2; one past the end and a negative index both give null.
    EXPECT_EQ(config.MergeConfigAt(3), nullptr);
    EXPECT_EQ(config.MergeConfigAt(-1), nullptr);
    EXPECT_EQ(config.MergeConfigAt(2), &c);
}

}  // namespace
