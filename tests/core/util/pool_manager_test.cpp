/*
 * Checks the pool manager's whole cycle: a copy is handed out and recorded, then returned at once,
 * after a delay or with all others, and ends up inactive below its pool's node. Other tests
 * destroy copies, pools or managers in between, where stale records and timers must do no harm.
 * Destruction takes effect in two stages, marked at once and completed by the end of the frame, so
 * several tests step the world before looking at the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pool_test_support.hpp"

using namespace pooltest;
using engine::Node;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using Quarrix::IPoolObject;
using Quarrix::PoolManager;

namespace {
class PoolManagerTest : public PoolScene {
protected:
    // The order here fixes the child indexes used throughout: child 0 is the chip pool with three
    // copies, child 1 the bolt pool with two.
    void SetUp() override { manager = MakeManager({{&chip, 3}, {&bolt, 2}}); }
    // Looks the instance up on each call and dereferences it unchecked, so use it only while a
    // manager is registered.
    PoolManager& Manager() { return *PoolManager::Instance(); }
    // Idle means all three at once: switched off, parented to the pool's node, and no longer on
    // the manager's record.
    bool IsIdleInPool(IPoolObject* o, std::size_t pool) {
        Node* n = o->SceneNode();
        return !n->ActiveSelf() && n->Parent() == manager->Child(pool) && !Manager().IsHandedOut(o);
    }
    Node* manager = nullptr;
};
}  // namespace

TEST_F(PoolManagerTest, HandsOutACopyPlacedActiveAndRecorded) {
    Node* level = world.CreateNode("level");
    // The offset shows that the requested position is in world space; taken as local it would give
    // x 11 instead of 1.
    level->SetPosition(Vec3(10.f, 0.f, 0.f));
    const Quat turn = engine::QuatFromEuler(Vec3(0.f, 90.f, 0.f));
    IPoolObject* b = Get(bolt, level, Vec3(1.f, 2.f, 3.f), turn);
    ASSERT_NE(b, nullptr);
    Node* n = b->SceneNode();
    EXPECT_EQ(n->SourceTemplate(), &bolt);
    EXPECT_EQ(n->Parent(), level);
    EXPECT_TRUE(n->ActiveInHierarchy());
    EXPECT_NEAR(glm::distance(n->Position(), Vec3(1.f, 2.f, 3.f)), 0.f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(n->Rotation(), turn)), 1.f, 1e-5f);
    EXPECT_TRUE(Manager().IsHandedOut(b));
    EXPECT_EQ(AsChip(b)->enables, 2);  // once when made, once when handed out
}

TEST_F(PoolManagerTest, TemplateWithoutPoolGivesNone) {
    EXPECT_EQ(Get(spark), nullptr);
    EXPECT_EQ(Manager().GetPoolObject(nullptr, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), nullptr), nullptr);
    EXPECT_EQ(Manager().HandedOutCount(), 0u);
}

TEST_F(PoolManagerTest, ReturnPutsTheCopyBackOnceOnly) {
    IPoolObject* c = Get(chip, world.CreateNode("level"));
    EXPECT_TRUE(Manager().ReturnObject(c));
    EXPECT_TRUE(IsIdleInPool(c, 0));
    EXPECT_EQ(AsChip(c)->resets, 1);
    EXPECT_FALSE(Manager().ReturnObject(c));
    EXPECT_EQ(AsChip(c)->resets, 1);
}

TEST_F(PoolManagerTest, ReturnOfAnObjectNotHandedOutChangesNothing) {
    Node* holder = world.CreateNode("holder");
    // Made directly from the pooled template but never handed out, so the manager must refuse it
    // although a matching pool exists.
    Node* stray = world.Instantiate(chip, holder);
    IPoolObject* s = stray->GetComponent<IPoolObject>();
    EXPECT_FALSE(Manager().ReturnObject(s));
    EXPECT_FALSE(Manager().ReturnObject(s, 1.f));
    EXPECT_TRUE(stray->ActiveSelf());
    EXPECT_EQ(stray->Parent(), holder);
    EXPECT_EQ(AsChip(s)->resets, 0);
    // The template's own object is refused as well, because only recorded copies can be returned.
    EXPECT_FALSE(Manager().ReturnObject(TemplateObject(chip)));
}

TEST_F(PoolManagerTest, DelayedReturnComesBackAfterItsTime) {
    IPoolObject* c = Get(chip);
    EXPECT_TRUE(Manager().ReturnObject(c, 3.f));
    RunSeconds(2.9f);
    EXPECT_TRUE(Manager().IsHandedOut(c));
    EXPECT_TRUE(c->SceneNode()->ActiveSelf());
    world.Step(kDt);
    EXPECT_TRUE(IsIdleInPool(c, 0));
}

// ReturnObject(x, 3) then ReturnAllObjects within the 3 s: x is back at once, and when the 3 s pass
// the dropped delay does not take x back from its next user.
TEST_F(PoolManagerTest, ReturnAllDropsPendingDelayedReturns) {
    IPoolObject* x = Get(chip);
    IPoolObject* y = Get(bolt);
    ASSERT_TRUE(Manager().ReturnObject(x, 3.f));
    RunSeconds(1.f);
    Manager().ReturnAllObjects();
    EXPECT_EQ(world.LiveRoutineCount(), 0u);  // no timer of this level is left to act on the next
    EXPECT_TRUE(IsIdleInPool(x, 0));
    EXPECT_TRUE(IsIdleInPool(y, 1));
    EXPECT_EQ(Manager().HandedOutCount(), 0u);
    // Getting the same copy again is what makes the next check meaningful: x is in use when its
    // old delay would have run out.
    EXPECT_EQ(Get(chip), x);  // the copy returned last is handed out first
    RunSeconds(3.f);
    EXPECT_TRUE(Manager().IsHandedOut(x));
    EXPECT_TRUE(x->SceneNode()->ActiveSelf());
    // The single reset is the one from returning everything; a late timer would have added a
    // second.
    EXPECT_EQ(AsChip(x)->resets, 1);
}

TEST_F(PoolManagerTest, StaleDelayedReturnDoesNotCutTheNextUseShort) {
    IPoolObject* x = Get(chip);
    ASSERT_TRUE(Manager().ReturnObject(x, 3.f));
    RunSeconds(1.f);
    // An immediate return overtakes the pending one, and the next request receives the same copy.
    ASSERT_TRUE(Manager().ReturnObject(x));
    ASSERT_EQ(Get(chip), x);
    // This makes 3.5 s since the delayed return was requested.
    RunSeconds(2.5f);  // past the first use's 3 s
    EXPECT_TRUE(Manager().IsHandedOut(x));
    // The new use can have a delay of its own, which must still work after the earlier one was
    // dropped.
    EXPECT_TRUE(Manager().ReturnObject(x, 1.f));
    RunSeconds(1.f);
    EXPECT_TRUE(IsIdleInPool(x, 0));
}

TEST_F(PoolManagerTest, ReturnAllKeepsTheFirstHandedOutWhenThePoolOverflows) {
    std::vector<Ref<IPoolObject>> out;
    // The pool holds three, so the fourth request makes an extra copy. On return the first three
    // fill the pool and the fourth is destroyed.
    for (int i = 0; i < 4; ++i) out.emplace_back(Get(chip));
    Manager().ReturnAllObjects();
    world.Step(kDt);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(out[static_cast<std::size_t>(i)].IsAlive()) << i;
    EXPECT_FALSE(out[3].IsAlive());
    EXPECT_EQ(manager->Child(0)->ChildCount(), 3u);
}

// A level destroyed while pooled copies sit below it: the records drop out, nothing is read through
// the freed pointers, and the pool serves new copies.
TEST_F(PoolManagerTest, CopiesDestroyedWithTheirHolderDropOut) {
    Node* level = world.CreateNode("level");
    IPoolObject* a = Get(chip, level);
    IPoolObject* b = Get(chip, level);
    IPoolObject* kept = Get(bolt);
    // Leaves a timer pending for a copy that is destroyed right after.
    ASSERT_TRUE(Manager().ReturnObject(a, 1.f));
    world.Destroy(level);
    world.Step(kDt);
    EXPECT_FALSE(Manager().ReturnObject(b));  // b is freed; only its address is used
    EXPECT_FALSE(Manager().IsHandedOut(a));
    RunSeconds(2.f);  // a's delayed return finds nothing
    Manager().ReturnAllObjects();
    EXPECT_TRUE(IsIdleInPool(kept, 1));
    EXPECT_EQ(Manager().HandedOutCount(), 0u);
    // Two of the three chips died with the level, so only the one never handed out remains.
    EXPECT_EQ(PoolOf(manager, 0)->IdleCount(), 1u);
    // Three requests against one idle copy, so the pool has to make two new ones.
    for (int i = 0; i < 3; ++i) {
        IPoolObject* c = Get(chip);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->SceneNode()->ActiveInHierarchy());
    }
}

TEST_F(PoolManagerTest, CopyDestroyedThisFrameIsNotTakenBack) {
    IPoolObject* c = Get(chip);
    // The object still exists until the frame ends, so the manager has to notice the mark; the
    // idle count stays at the two copies that were never out.
    world.Destroy(c->SceneNode());
    EXPECT_FALSE(Manager().ReturnObject(c));
    EXPECT_EQ(PoolOf(manager, 0)->IdleCount(), 2u);
}

TEST_F(PoolManagerTest, CopyWhosePoolIsGoneIsDestroyedOnReturn) {
    Ref<IPoolObject> c = Get(chip);
    // Removes the chip pool while one of its copies is in use elsewhere.
    world.Destroy(manager->Child(0));
    world.Step(kDt);
    // The return still succeeds because the copy is on record, but with no pool to go to it is
    // destroyed.
    EXPECT_TRUE(Manager().ReturnObject(c.Get()));
    world.Step(kDt);
    EXPECT_FALSE(c.IsAlive());
    EXPECT_EQ(Get(chip), nullptr);
    EXPECT_NE(Get(bolt), nullptr);
}

TEST_F(PoolManagerTest, SecondManagerDestroysItsOwnNode) {
    engine::LogCapture log;
    // The extra manager marks its own node destroyed during creation, and the first one stays
    // registered throughout.
    Ref<Node> second = MakeManager({{&chip, 2}});
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(PoolManager::Instance(), manager->GetComponent<PoolManager>());
    EXPECT_TRUE(log.Contains("already registered"));
    world.Step(kDt);
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(PoolManager::Instance(), manager->GetComponent<PoolManager>());

    world.Destroy(manager);
    EXPECT_NE(PoolManager::Instance(), nullptr);  // still readable until the frame ends
    world.Step(kDt);
    EXPECT_EQ(PoolManager::Instance(), nullptr);
    Node* third = MakeManager({{&chip, 1}});
    EXPECT_FALSE(third->IsDestroyed());
    EXPECT_EQ(PoolManager::Instance(), third->GetComponent<PoolManager>());
}

TEST_F(PoolManagerTest, ReplacementMadeInTheFrameTheOldOneIsDestroyedRegisters) {
    world.Destroy(manager);
    // No frame passes in between, so the old manager still exists but is already marked; it must
    // not block its successor, nor clear the registration when it finally goes.
    Node* next = MakeManager({{&chip, 1}});
    EXPECT_FALSE(next->IsDestroyed());
    world.Step(kDt);
    EXPECT_EQ(PoolManager::Instance(), next->GetComponent<PoolManager>());
}

TEST_F(PoolManagerTest, UsesPoolsOnActiveNodesInSceneOrder) {
    engine::LogCapture log;  // the empty pool complains
    world.Destroy(manager);
    world.Step(kDt);
    // Four pools are requested, but the bolt pool's node is inactive, which leaves three in use.
    Node* m = MakeManager({{&bare, 2}, {&bolt, 1, false}, {&chip, 1}, {&chip, 1}});
    EXPECT_EQ(PoolManager::Instance()->Pools().size(), 3u);
    EXPECT_EQ(Get(bolt), nullptr);  // its pool's node is inactive
    IPoolObject* c = Get(chip);
    ASSERT_NE(c, nullptr);
    // With two pools for the same template the earlier one in the scene serves the request: its
    // only copy is out, while the later pool keeps its own.
    EXPECT_EQ(PoolOf(m, 2)->IdleCount(), 0u);
    EXPECT_EQ(PoolOf(m, 3)->IdleCount(), 1u);
}
