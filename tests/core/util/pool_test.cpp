/*
 * Runs a pool of scene copies through filling, handing out, taking back and growing, inside a
 * small world stepped by hand. A test builds a manager from template and count pairs, picks a pool
 * by index, and compares the objects it gets with the children of the pool node. Idle copies come
 * out last in, first out, so the child order noted before the first take predicts the order of
 * handing out. Destroying a node only marks it until the next world step, and several tests depend
 * on that gap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pool_test_support.hpp"

using namespace pooltest;
using engine::Node;
using engine::Ref;
using engine::Vec3;
using Quarrix::IPoolObject;
using Quarrix::Pool;

namespace {
class PoolTest : public PoolScene {};

// Lists the copies in child order, which is the order they were made in, so call it before the
// first take. Ref lets a test ask later whether a copy is gone; a raw pointer could not tell.
std::vector<Ref<IPoolObject>> IdleChildren(Node* poolNode) {
    std::vector<Ref<IPoolObject>> out;
    for (std::size_t i = 0; i < poolNode->ChildCount(); ++i) out.emplace_back(poolNode->Child(i)->GetComponent<IPoolObject>());
    return out;
}
}  // namespace

TEST_F(PoolTest, MakesPoolCountInactiveCopiesUnderItselfAtItsPose) {
    Node* manager = MakeManager({{&chip, 3}}, Vec3(4.f, 0.f, 2.f));
    Node* poolNode = manager->Child(0);
    ASSERT_EQ(poolNode->ChildCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Node* copy = poolNode->Child(i);
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_EQ(copy->SourceTemplate(), &chip);
        EXPECT_EQ(copy->Position(), Vec3(4.f, 0.f, 2.f));
        // Filling the pool is not a return, so RetunrToPool must not have run yet.
        EXPECT_EQ(copy->GetComponent<Chip>()->resets, 0);
    }
    EXPECT_EQ(PoolOf(manager, 0)->IdleCount(), 3u);
    EXPECT_EQ(PoolOf(manager, 0)->PoolObjectPrefab(), TemplateObject(chip));
}

// Four out of a pool of three: the three idle copies, newest first, and one new one. All four back:
// three stay idle and the fourth to come back is destroyed.
TEST_F(PoolTest, GrowsWhileCopiesAreOutAndKeepsAtMostPoolCountIdle) {
    Node* manager = MakeManager({{&chip, 3}});
    Pool* pool = PoolOf(manager, 0);
    const auto initial = IdleChildren(manager->Child(0));
    Node* holder = world.CreateNode("holder");

    std::vector<IPoolObject*> out;
    for (int i = 0; i < 4; ++i) out.push_back(pool->GetObject(holder));
    // The stack gives the last child first: index 2, then 1, then 0. The fourth take finds nothing
    // idle and makes a copy.
    EXPECT_EQ(out[0], initial[2].Get());
    EXPECT_EQ(out[1], initial[1].Get());
    EXPECT_EQ(out[2], initial[0].Get());
    ASSERT_NE(out[3], nullptr);
    for (auto* o : out) {
        EXPECT_EQ(o->SceneNode()->Parent(), holder);
        EXPECT_FALSE(o->SceneNode()->ActiveSelf());
    }
    EXPECT_EQ(pool->IdleCount(), 0u);

    Ref<IPoolObject> fourth = out[3];
    // Returned in the order they were taken, so the first three fill the pool to its count of 3
    // and out[3] finds it full.
    for (auto* o : out) pool->ReturObject(o);
    EXPECT_EQ(pool->IdleCount(), 3u);
    // The node is marked but still in memory until the Step below, so out[3] can be read here.
    // After the Step only the Ref may be asked.
    EXPECT_TRUE(out[3]->SceneNode()->IsDestroyed());
    EXPECT_EQ(AsChip(out[3])->resets, 0);  // destroyed, not reset
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AsChip(out[i])->resets, 1);
        EXPECT_EQ(out[i]->SceneNode()->Parent(), manager->Child(0));
    }
    world.Step(kDt);
    EXPECT_FALSE(fourth.IsAlive());
    EXPECT_EQ(holder->ChildCount(), 0u);
}

TEST_F(PoolTest, TemplateWithoutPoolObjectLeavesThePoolEmpty) {
    engine::LogCapture log;
    Node* manager = MakeManager({{&bare, 3}});
    Pool* pool = PoolOf(manager, 0);
    EXPECT_EQ(pool->PoolObjectPrefab(), nullptr);
    EXPECT_EQ(manager->Child(0)->ChildCount(), 0u);
    EXPECT_EQ(pool->GetObject(nullptr), nullptr);
    EXPECT_EQ(pool->CreateObject(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("'Bare' has no IPoolObject"));
}

TEST_F(PoolTest, ReturningACopyThatIsAlreadyIdleDoesNotStackItTwice) {
    Node* manager = MakeManager({{&chip, 2}});
    Pool* pool = PoolOf(manager, 0);
    IPoolObject* a = pool->GetObject(nullptr);
    // Idle goes 2, 1, 2 with the first return. The second return must change nothing: one reset,
    // still two idle, and two different copies from the next two takes.
    pool->ReturObject(a);
    pool->ReturObject(a);
    EXPECT_EQ(AsChip(a)->resets, 1);
    EXPECT_EQ(pool->IdleCount(), 2u);
    IPoolObject* first = pool->GetObject(nullptr);
    IPoolObject* second = pool->GetObject(nullptr);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(PoolTest, IdleCopiesDestroyedByOthersAreSkipped) {
    Node* manager = MakeManager({{&chip, 3}});
    Pool* pool = PoolOf(manager, 0);
    const auto initial = IdleChildren(manager->Child(0));
    world.Destroy(initial[2]->SceneNode());  // the top of the stack, gone at the end of this frame
    world.Destroy(initial[1]->SceneNode());
    world.Step(kDt);
    ASSERT_FALSE(initial[2].IsAlive());
    EXPECT_EQ(pool->IdleCount(), 1u);
    // The two dead entries on top of the stack are passed over to reach the one live copy. The
    // next take then finds none idle and makes a new one.
    EXPECT_EQ(pool->GetObject(nullptr), initial[0].Get());
    IPoolObject* fresh = pool->GetObject(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->SceneNode()->IsDestroyed());
}

TEST_F(PoolTest, CopyDestroyedThisFrameIsNotHandedOut) {
    Node* manager = MakeManager({{&chip, 1}});
    Pool* pool = PoolOf(manager, 0);
    IPoolObject* only = pool->GetObject(nullptr);
    pool->ReturObject(only);
    // No Step follows, so the copy is marked for destruction but not yet removed. The pool has to
    // notice the mark itself.
    world.Destroy(only->SceneNode());
    IPoolObject* got = pool->GetObject(nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, only);
}

TEST_F(PoolTest, RefusesAnObjectOfAnotherTemplate) {
    engine::LogCapture log;
    Node* manager = MakeManager({{&chip, 2}, {&bolt, 2}});
    // Both templates carry a Chip, so the component type cannot tell them apart; the refusal has
    // to go by template. The object stays as it was, with no new parent and no reset.
    IPoolObject* b = PoolOf(manager, 1)->GetObject(nullptr);
    PoolOf(manager, 0)->ReturObject(b);
    EXPECT_EQ(PoolOf(manager, 0)->IdleCount(), 2u);
    EXPECT_EQ(b->SceneNode()->Parent(), nullptr);
    EXPECT_EQ(AsChip(b)->resets, 0);
    EXPECT_TRUE(log.Contains("not made from this pool's template"));
}
