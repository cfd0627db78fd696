/*
 * Checks the ways of showing an effect: through the pool manager with a timed return, as a plain
 * instance when no pool can serve it, as an instance the caller keeps, and as one destroyed after
 * three seconds. The tests find the shown node by its source template, then let simulated time
 * pass to see whether it stays, goes back or dies. Pooled copies take the given rotation and keep
 * their own scale, while plain instances stay upright and take the given scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/util/effects_manager.hpp"
#include "pool_test_support.hpp"

using namespace pooltest;
using engine::Node;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using Quarrix::BaseEffect;
using Quarrix::EffectsManager;
using Quarrix::IPoolObject;
using Quarrix::PoolManager;

namespace {
class EffectsTest : public PoolScene {
protected:
    // No pool manager is made here; tests that need one build it themselves, so the others
    // exercise the path without pools.
    void SetUp() override { effects = world.CreateNode("effects")->AddComponent<EffectsManager>(); }

    // The one node made from the spark template below parent (or at the top), or none.
    Node* SparkUnder(Node* parent) const {
        if (!parent) {
            // An effect shown without a parent becomes a root of the world, so the roots are
            // searched instead of a child list.
            for (std::size_t i = 0; i < world.RootCount(); ++i)
                if (world.Root(i)->SourceTemplate() == &spark) return world.Root(i);
            return nullptr;
        }
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i)->SourceTemplate() == &spark) return parent->Child(i);
        return nullptr;
    }
    static void ExpectPose(Node* n, Vec3 position, Quat rotation, Vec3 localScale) {
        EXPECT_NEAR(glm::distance(n->Position(), position), 0.f, 1e-5f);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1 and only its size is compared.
        EXPECT_NEAR(std::abs(glm::dot(n->Rotation(), rotation)), 1.f, 1e-5f);
        EXPECT_NEAR(glm::distance(n->LocalScale(), localScale), 0.f, 1e-5f);
    }

    EffectsManager* effects = nullptr;
    const Vec3 at{1.f, 0.5f, 7.f};
    const Quat turn = engine::QuatFromEuler(Vec3(0.f, 45.f, 0.f));
    const Vec3 scale{2.f, 2.f, 2.f};
};
}  // namespace

// Without a pool manager the effect is a plain instance at the position, upright, with the given
// local scale, started; nothing removes it.
TEST_F(EffectsTest, WithoutPoolManagerShowsAPlainUprightInstanceThatStays) {
    ASSERT_EQ(PoolManager::Instance(), nullptr);
    Node* parent = world.CreateNode("car");
    // The offset tells world from local placement: if the position were taken as local, the effect
    // would end up at z 12 instead of 7.
    parent->SetPosition(Vec3(0.f, 0.f, 5.f));
    effects->InstanceEffectWithPool(&spark, at, turn, scale, parent);
    Ref<Node> shown = SparkUnder(parent);
    ASSERT_TRUE(shown.IsAlive());
    ExpectPose(shown.Get(), at, Quat(1.f, 0.f, 0.f, 0.f), scale);
    EXPECT_TRUE(shown->ActiveInHierarchy());
    EXPECT_EQ(shown->GetComponent<Spark>()->starts, 1);
    // Five seconds is well past the three after which the timed variants remove their effect.
    RunSeconds(5.f);
    EXPECT_TRUE(shown.IsAlive());
}

TEST_F(EffectsTest, PooledEffectIsPlacedAndBackInItsPoolAfterThreeSeconds) {
    Node* manager = MakeManager({{&spark, 2}});
    Node* poolNode = manager->Child(0);
    Node* parent = world.CreateNode("cell");
    effects->InstanceEffectWithPool(&spark, at, turn, scale, parent);
    Node* shown = SparkUnder(parent);
    ASSERT_NE(shown, nullptr);
    // The pool was filled with two copies, and one now sits below the cell.
    EXPECT_EQ(poolNode->ChildCount(), 1u);
    EXPECT_TRUE(shown->ActiveInHierarchy());
    ExpectPose(shown, at, turn, Vec3(1.f));  // a pooled copy keeps its own scale
    // Still out at 2.9 s and back after one more step, which pins the delay to three seconds.
    RunSeconds(2.9f);
    EXPECT_EQ(shown->Parent(), parent);
    world.Step(kDt);
    EXPECT_EQ(shown->Parent(), poolNode);
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_EQ(PoolManager::Instance()->HandedOutCount(), 0u);
    EXPECT_EQ(world.RootCount(), 3u);  // effects, pool manager, cell: nothing made outside the pool
}

TEST_F(EffectsTest, PoolManagerWithoutAPoolForTheEffectFallsBackToAPlainInstance) {
    // The manager exists but pools only chips, so the request for a spark finds no pool.
    MakeManager({{&chip, 1}});
    effects->InstanceEffectWithPool(&spark, at, turn, scale, nullptr);
    Ref<Node> shown = SparkUnder(nullptr);
    ASSERT_TRUE(shown.IsAlive());
    ExpectPose(shown.Get(), at, Quat(1.f, 0.f, 0.f, 0.f), scale);
    RunSeconds(3.f);
    EXPECT_TRUE(shown.IsAlive());
}

TEST_F(EffectsTest, PooledEffectDestroyedWithItsParentIsReplacedLater) {
    MakeManager({{&spark, 1}});
    Node* wreck = world.CreateNode("wreck");
    effects->InstanceEffectWithPool(&spark, at, turn, scale, wreck);
    Ref<Node> shown = SparkUnder(wreck);
    // The pool's only copy dies with the wreck while its delayed return is still pending. Running
    // 3.5 s passes the due time, so the return has to cope with an object that is gone.
    world.Destroy(wreck);
    RunSeconds(3.5f);
    EXPECT_FALSE(shown.IsAlive());
    Node* next = world.CreateNode("next");
    effects->InstanceEffectWithPool(&spark, at, turn, scale, next);
    EXPECT_NE(SparkUnder(next), nullptr);
}

TEST_F(EffectsTest, InstacnceEffectIsOwnedByTheCaller) {
    BaseEffect* e = effects->InstacnceEffect(&spark, at, turn, scale, nullptr);
    ASSERT_NE(e, nullptr);
    ExpectPose(e->GetNode(), at, Quat(1.f, 0.f, 0.f, 0.f), scale);
    EXPECT_EQ(dynamic_cast<Spark*>(e)->starts, 1);
    // The Ref can be asked after the run whether the effect still exists, which the raw pointer
    // could not tell if the effect had been destroyed.
    Ref<BaseEffect> kept = e;
    RunSeconds(5.f);
    EXPECT_TRUE(kept.IsAlive());
}

TEST_F(EffectsTest, DefaultInstanceEffectIsDestroyedAfterThreeSeconds) {
    effects->DefaultInstanceEffect(&spark, at, turn, scale, nullptr);
    Ref<Node> shown = SparkUnder(nullptr);
    ASSERT_TRUE(shown.IsAlive());
    RunSeconds(2.9f);
    EXPECT_TRUE(shown.IsAlive());
    world.Step(kDt);
    EXPECT_FALSE(shown.IsAlive());
}

TEST_F(EffectsTest, MissingOrWrongTemplateShowsNothing) {
    engine::LogCapture log;
    // Compared at the end, so a node created and left behind by a refused request would show up as
    // an extra root.
    const std::size_t roots = world.RootCount();
    EXPECT_EQ(effects->InstacnceEffect(nullptr, at, turn, scale, nullptr), nullptr);
    effects->InstanceEffectWithPool(nullptr, at, turn, scale, nullptr);
    effects->DefaultInstanceEffect(nullptr, at, turn, scale, nullptr);
    EXPECT_TRUE(log.Contains("no effect template given"));
    // This template is a valid node but carries no effect component, so there is nothing to return
    // to the caller.
    EXPECT_EQ(effects->InstacnceEffect(&chip, at, turn, scale, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("'Chip' has no BaseEffect"));
    EXPECT_EQ(world.RootCount(), roots);
}
