#include "engine/physics/physics_fixture.hpp"

#include <cmath>
#include <functional>
#include <random>

using namespace physics_test;

namespace {
class RaycastTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger at z = 3, a cell at z = 5 and a fighter at z = 10, unit boxes.
    void SetUp() override {
        Box("trigger", Vec3(0.f, 0.f, 3.f), Vec3(1.f), true);
        Box("cell", Vec3(0.f, 0.f, 5.f), Vec3(1.f))->SetLayer(testlayers::Cell);
        Box("fighter", Vec3(0.f, 0.f, 10.f), Vec3(1.f))->SetLayer(testlayers::Fighter);
    }
    std::string Hit(const std::optional<RaycastHit>& hit) const { return hit ? hit->node->Name() : std::string("none"); }
};
}  // namespace

TEST_F(RaycastTest, MasksDistancesAndTriggersPickTheNearestHit) {
    struct Case {
        const char* what;
        float maxDistance;
        LayerMaskBits mask;
        bool triggers;
        const char* node;
        float distance;
    };
    const LayerMaskBits cell = LayerMask::GetMask({"Cell"});
    const LayerMaskBits fighter = LayerMask::GetMask({"Fighter"});
    const Case cases[] = {
        {"everything, no triggers", 100.f, kAllLayers, false, "cell", 4.5f},
        {"unlimited length", Physics::kInfinity, kAllLayers, false, "cell", 4.5f},
        {"fighters only: the cell does not hide it", 100.f, fighter, false, "fighter", 9.5f},
        {"cells and fighters", 100.f, cell | fighter, false, "cell", 4.5f},
        {"triggers when asked", 100.f, kAllLayers, true, "trigger", 2.5f},
        {"asked for triggers but masked out", 100.f, cell, true, "cell", 4.5f},
        {"too short for the cell", 4.4f, kAllLayers, false, "none", 0.f},
        {"just long enough", 4.6f, cell, false, "cell", 4.5f},
        {"too short for the fighter", 9.4f, fighter, false, "none", 0.f},
        {"a layer nothing is on", 100.f, LayerMask::GetMask({"DragArea"}), false, "none", 0.f},
        {"an empty mask", 100.f, 0u, false, "none", 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(Hit(hit), c.node);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        }
        // The light look sees the same collider.
        const Collider* light = physics.RaycastCollider(Vec3(0.f), Vec3(0.f, 0.f, 1.f), c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(light, hit ? hit->collider.Get() : nullptr);
    }
}

TEST_F(RaycastTest, AHitTellsWhereWhatAndWhichBody) {
    Node* car = world.CreateNode("car");
    car->SetPosition(Vec3(0.f, 0.f, -6.f));
    car->AddComponent<Rigidbody>(true);
    Node* hood = Box("hood", Vec3(0.f, 0.f, -6.f), Vec3(2.f), false, car);
    // A longer direction vector changes nothing.
    const auto hit = physics.Raycast(Vec3(0.f, 0.5f, 0.f), Vec3(0.f, 0.f, -3.f), 100.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.f, 1e-3f);
    EXPECT_NEAR(glm::length(hit->point - Vec3(0.f, 0.5f, -5.f)), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(hit->normal - Vec3(0.f, 0.f, 1.f)), 0.f, 1e-3f);
    EXPECT_EQ(hit->collider.Get(), hood->GetComponent<Collider>());
    EXPECT_EQ(hit->node.Get(), hood);
    EXPECT_EQ(hit->rigidbody.Get(), car->GetComponent<Rigidbody>());
    EXPECT_EQ(hit->bodyNode.Get(), car);

    const auto plain = physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rigidbody.Get(), nullptr);
    EXPECT_EQ(plain->bodyNode.Get(), plain->node.Get());
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfItUnseen) {
    struct Case {
        const char* shape;
        Vec3 origin;
    };
    const Case cases[] = {
        {"box", Vec3(20.f, 0.f, 0.f)},
        {"box, near its far face", Vec3(20.f, 0.f, 0.9f)},
        {"sphere", Vec3(30.f, 0.f, 0.f)},
        {"capsule, in its straight part", Vec3(40.f, 0.5f, 0.f)},
        {"capsule, in its upper cap", Vec3(40.f, 1.2f, 0.2f)},
    };
    Box("box", Vec3(20.f, 0.f, 0.f), Vec3(2.f));
    world.CreateNode("sphere")->AddComponent<SphereCollider>(1.f);
    world.Find("sphere")->SetPosition(Vec3(30.f, 0.f, 0.f));
    world.CreateNode("capsule")->AddComponent<CapsuleCollider>(0.5f, 3.f);
    world.Find("capsule")->SetPosition(Vec3(40.f, 0.f, 0.f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Box("wall", c.origin + Vec3(0.f, 0.f, 5.f), Vec3(10.f, 10.f, 1.f));
        const auto hit = physics.Raycast(c.origin, Vec3(0.f, 0.f, 1.f), 100.f);
        EXPECT_EQ(Hit(hit), "wall");
        if (hit) {
            EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
        }
        world.Destroy(world.Find("wall"));
        world.Step(kDt);
    }
    // From outside the same shapes are hit.
    EXPECT_EQ(Hit(physics.Raycast(Vec3(20.f, 0.f, -5.f), Vec3(0.f, 0.f, 1.f), 100.f)), "box");
    EXPECT_EQ(Hit(physics.Raycast(Vec3(30.f, 0.f, -5.f), Vec3(0.f, 0.f, 1.f), 100.f)), "sphere");
    EXPECT_EQ(Hit(physics.Raycast(Vec3(40.f, 1.2f, -5.f), Vec3(0.f, 0.f, 1.f), 100.f)), "capsule");
}

TEST_F(RaycastTest, CollidersFollowTheirNodesPoseAndScaleAfterThePhysicsPhase) {
    Node* mover = Box("mover", Vec3(0.f, 0.f, -20.f), Vec3(1.f));
    mover->SetPosition(Vec3(0.f, 0.f, 2.f));
    EXPECT_EQ(Hit(physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f)), "cell");  // not synced yet
    world.Step(kDt);
    auto hit = physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f);
    EXPECT_EQ(Hit(hit), "mover");
    if (hit) {
        EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    }

    mover->SetLocalScale(Vec3(1.f, 1.f, 3.f));  // reaches from z = 0.5 to 3.5
    physics.SyncTransforms();
    hit = physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);

    mover->SetLocalScale(Vec3(1.f));
    mover->SetEulerAngles(Vec3(0.f, 45.f, 0.f));  // a corner towards the ray; its faces slope at 45 degrees
    world.Step(kDt);
    hit = physics.Raycast(Vec3(0.1f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), 100.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.f - std::sqrt(0.5f) + 0.1f, 1e-3f);

    // A centre offset is in the node's frame: turned 90 degrees, +x of the node is -z of the world.
    mover->SetEulerAngles(Vec3(0.f, 90.f, 0.f));
    mover->GetComponent<BoxCollider>()->SetCenter(Vec3(1.f, 0.f, 0.f));
    world.Step(kDt);
    hit = physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);
}

TEST_F(RaycastTest, InactiveCollidersAndZeroDirectionsAreNotSeen) {
    world.Find("cell")->SetActive(false);
    EXPECT_EQ(Hit(physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f)), "fighter");
    EXPECT_EQ(Hit(physics.Raycast(Vec3(0.f), Vec3(0.f), 100.f)), "none");
    world.Find("cell")->SetActive(true);
    EXPECT_EQ(Hit(physics.Raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), 100.f)), "cell");
}

// Fighters look ahead from an eye just clear of their own box, along a queue of others. The broadphase
// keeps fattened boxes that reach past the eye and past the end of the ray; the answer must not.
TEST_F(RaycastTest, ALookAheadRaySeesExactlyWhatItReachesAfterMoves) {
    const int fighter = RegisterLayer("Fighter");
    const LayerMaskBits mask = LayerBit(fighter);
    Node* self = Box("self", Vec3(50.f, 0.f, 0.f), Vec3(0.5f, 1.f, 0.5f));
    Node* ahead = Box("ahead", Vec3(50.f, 0.f, 2.f), Vec3(0.5f, 1.f, 0.5f));
    self->SetLayer(fighter);
    ahead->SetLayer(fighter);
    struct Case {
        float aheadZ;  // the box ahead's centre; its back face is 0.25 nearer
        const char* node;
        float distance;  // from the eye at z = 0.3
    };
    const Case cases[] = {
        {2.f, "none", 0.f},        // back face at 1.75, the ray ends at 1.5
        {1.76f, "none", 0.f},      // a hair beyond the end
        {1.7f, "ahead", 1.15f},    // just within
        {1.f, "ahead", 0.45f},
        {0.56f, "ahead", 0.01f},   // almost touching the eye
        {0.5f, "none", 0.f},       // the eye is inside it: it is not seen
        {2.f, "none", 0.f},        // and back again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aheadZ);
        // Walk there a little at a time, as fighters do, so the broadphase keeps its fat boxes.
        const float from = ahead->Position().z;
        for (int step = 1; step <= 10; ++step) {
            ahead->SetPosition(Vec3(50.f, 0.f, from + (c.aheadZ - from) * static_cast<float>(step) / 10.f));
            world.Step(kDt);
        }
        const auto hit = physics.Raycast(Vec3(50.f, 0.f, 0.3f), Vec3(0.f, 0.f, 1.f), 1.2f, mask);
        EXPECT_EQ(Hit(hit), c.node);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            EXPECT_NEAR(glm::length(hit->normal - Vec3(0.f, 0.f, -1.f)), 0.f, 1e-3f);
        }
    }
}

TEST_F(RaycastTest, ARayStartingInsideOverlappingCollidersSeesTheFirstOneItDoesNotStartIn) {
    Node* crate = world.CreateNode("crate");
    crate->SetPosition(Vec3(60.f, 0.f, 0.f));
    crate->AddComponent<Rigidbody>(false);  // a dynamic body: its box is part of the body's shape
    crate->AddComponent<BoxCollider>(Vec3(1.f));
    crate->GetComponent<Rigidbody>()->SetUseGravity(false);
    Box("outer", Vec3(60.f, 0.f, 0.f), Vec3(3.f));              // z from -1.5 to 1.5
    Box("overlapping", Vec3(60.f, 0.f, 1.5f), Vec3(1.f, 1.f, 2.f));  // z from 0.5 to 2.5
    Box("beyond", Vec3(60.f, 0.f, 4.f), Vec3(1.f));               // z from 3.5
    world.Step(kDt);
    struct Case {
        float z;
        const char* node;
        float distance;
    };
    const Case cases[] = {
        {-0.2f, "overlapping", 0.7f},  // inside the crate and the outer box
        {0.f, "overlapping", 0.5f},
        {0.7f, "beyond", 2.8f},        // inside all three
        {2.f, "beyond", 1.5f},         // inside the overlapping box only
        {-3.f, "outer", 1.5f},         // from outside: the outer box first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        const auto hit = physics.Raycast(Vec3(60.f, 0.f, c.z), Vec3(0.f, 0.f, 1.f), 100.f);
        EXPECT_EQ(Hit(hit), c.node);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        }
    }
}

// Asked to, a look ahead sees a box that holds its origin, at once, before anything farther on; a box
// it does not start in, it sees as before.
TEST_F(RaycastTest, ALookAheadAskedForBoxesAroundItsOriginSeesTheOneItStartsIn) {
    Box("around", Vec3(80.f, 0.f, 0.f), Vec3(1.f));  // z from -0.5 to 0.5
    Box("ahead", Vec3(80.f, 0.f, 2.f), Vec3(1.f));   // z from 1.5
    world.Step(kDt);
    auto look = [&](float z, bool aroundOrigin) {
        Collider* c = physics.RaycastCollider(Vec3(80.f, 0.f, z), Vec3(0.f, 0.f, 1.f), 3.f, kAllLayers, false, aroundOrigin);
        return c ? c->GetNode()->Name() : std::string("none");
    };
    struct Case {
        float z;
        const char* plain;
        const char* aroundOrigin;
    };
    const Case cases[] = {
        {0.f, "ahead", "around"},    // inside the first box
        {0.5f, "ahead", "around"},   // on its front face
        {-1.f, "around", "around"},  // behind it: the same either way
        {1.f, "ahead", "ahead"},      // between the two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(look(c.z, false), c.plain);
        EXPECT_EQ(look(c.z, true), c.aroundOrigin);
    }
}

TEST_F(RaycastTest, ATurnedBoxIsHitOnTheFaceTheRayMeetsWithThatFacesNormal) {
    // 4 wide, 2 high, 1 deep, turned 90 degrees about y: it spans 1 along x and 4 along z.
    Node* box = Box("box", Vec3(70.f, 0.f, 0.f), Vec3(4.f, 2.f, 1.f));
    box->SetEulerAngles(Vec3(0.f, 90.f, 0.f));
    world.Step(kDt);
    struct Case {
        Vec3 from, direction, normal;
        float distance;
    };
    const Case cases[] = {
        {Vec3(65.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f), 4.5f},
        {Vec3(75.f, 0.5f, 1.5f), Vec3(-1.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 4.5f},
        {Vec3(70.f, 0.f, -5.f), Vec3(0.f, 0.f, 1.f), Vec3(0.f, 0.f, -1.f), 3.f},
        {Vec3(70.2f, 0.f, 5.f), Vec3(0.f, 0.f, -1.f), Vec3(0.f, 0.f, 1.f), 3.f},
        {Vec3(70.f, 5.f, 1.f), Vec3(0.f, -1.f, 0.f), Vec3(0.f, 1.f, 0.f), 4.f},
        {Vec3(68.f, -3.f, -1.f), Vec3(1.f, 1.f, 0.f), Vec3(0.f, -1.f, 0.f), 2.f * std::sqrt(2.f)},  // under the near face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const auto hit = physics.Raycast(c.from, c.direction, 100.f);
        EXPECT_EQ(Hit(hit), "box");
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.f, 1e-3f);
        }
    }
}

TEST_F(RaycastTest, ALayerChangeIsSeenByTheNextRay) {
    const LayerMaskBits fighter = LayerBit(RegisterLayer("Fighter"));
    const LayerMaskBits dead = LayerBit(RegisterLayer("DeadFighter"));
    Node* n = Box("walker", Vec3(80.f, 0.f, 2.f), Vec3(1.f));
    n->SetLayer(RegisterLayer("Fighter"));
    const Vec3 from(80.f, 0.f, 0.f);
    EXPECT_EQ(Hit(physics.Raycast(from, Vec3(0.f, 0.f, 1.f), 10.f, fighter)), "walker");
    n->SetLayer(RegisterLayer("DeadFighter"));
    EXPECT_EQ(Hit(physics.Raycast(from, Vec3(0.f, 0.f, 1.f), 10.f, fighter)), "none");
    EXPECT_EQ(Hit(physics.Raycast(from, Vec3(0.f, 0.f, 1.f), 10.f, dead)), "walker");
    n->GetComponent<BoxCollider>()->SetTrigger(true);
    EXPECT_EQ(Hit(physics.Raycast(from, Vec3(0.f, 0.f, 1.f), 10.f, dead)), "none");
    EXPECT_EQ(Hit(physics.Raycast(from, Vec3(0.f, 0.f, 1.f), 10.f, dead, true)), "walker");
}

// Only colliders whose node (or an ancestor) changed are moved in a phase; every kind of change counts,
// also for colliders that left the physics and came back since.
TEST_F(RaycastTest, EveryChangeAboveOrOnAColliderReachesThePhysicsByTheNextPhase) {
    Node* column = world.CreateNode("column");
    column->SetPosition(Vec3(90.f, 0.f, 0.f));
    Node* holder = world.CreateNode("holder", column);
    Node* box = Box("box", Vec3(90.f, 0.f, 5.f), Vec3(1.f), false, holder);
    auto* collider = box->GetComponent<BoxCollider>();
    world.Step(kDt);
    struct Step {
        const char* what;
        std::function<void()> change;
        float distance;  // from (90, 0, 0) along +z; 0: nothing seen
    };
    const Step steps[] = {
        {"as made", [] {}, 4.5f},
        {"the column moves", [&] { column->SetPosition(Vec3(90.f, 0.f, 2.f)); }, 6.5f},
        {"the holder turns half round about the column", [&] { holder->SetLocalEulerAngles(Vec3(0.f, 180.f, 0.f)); }, 0.f},
        {"the holder turns back", [&] { holder->SetLocalEulerAngles(Vec3(0.f)); }, 6.5f},
        {"the holder grows along z", [&] { holder->SetLocalScale(Vec3(1.f, 1.f, 2.f)); }, 2.f + 10.f - 1.f},
        {"the holder shrinks back", [&] { holder->SetLocalScale(Vec3(1.f)); }, 6.5f},
        {"the box grows", [&] { collider->SetSize(Vec3(1.f, 1.f, 3.f)); }, 5.5f},
        {"its centre moves", [&] { collider->SetCenter(Vec3(0.f, 0.f, -1.f)); }, 4.5f},
        {"moved while switched off, then on", [&] {
             collider->SetEnabled(false);
             box->SetPosition(Vec3(90.f, 0.f, 20.f));
             collider->SetEnabled(true);
         }, 17.5f},
        {"moved, then switched off and on in one frame", [&] {
             box->SetPosition(Vec3(90.f, 0.f, 10.f));
             collider->SetEnabled(false);
             collider->SetEnabled(true);
         }, 7.5f},
        {"moved to another parent", [&] { box->SetParent(world.CreateNode("elsewhere"), true); }, 7.5f},
        {"the old column moves: nothing", [&] { column->SetPosition(Vec3(0.f)); }, 7.5f},
        {"moved, then its node switched off for good", [&] {
             box->SetPosition(Vec3(90.f, 0.f, 3.f));
             box->SetActive(false);
         }, 0.f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        world.Step(kDt);
        const auto hit = physics.Raycast(Vec3(90.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), 100.f);
        if (s.distance == 0.f) {
            EXPECT_EQ(Hit(hit), "none");
        } else {
            EXPECT_EQ(Hit(hit), "box");
            if (hit) {
                EXPECT_NEAR(hit->distance, s.distance, 1e-3f);
            }
        }
    }
}

// Short rays and rays along an axis walk the broadphase by their bounding box, long slanted ones by the
// ray itself: cut just past its hit, a ray must find the same collider at the same place either way.
TEST_F(RaycastTest, ARayFindsTheSameHitWhateverItsLengthAndSlant) {
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 12; ++z) {
            Node* n = Box("grid", Vec3(200.f + 2.f * static_cast<float>(x), 0.f, 2.f * static_cast<float>(z)), Vec3(0.8f, 1.f, 0.6f));
            n->SetEulerAngles(Vec3(0.f, static_cast<float>(x * 12 + z) * 7.f, 0.f));
        }
    world.Step(kDt);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const Vec3 from(199.f + 24.f * unit(random), 0.8f * unit(random) - 0.4f, -1.f + 24.f * unit(random));
        const float angle = 6.2831853f * unit(random);
        const Vec3 direction(std::cos(angle), 0.1f * (unit(random) - 0.5f), std::sin(angle));
        const auto far = physics.Raycast(from, direction, 100.f);
        if (!far) continue;
        ++hits;
        const auto near = physics.Raycast(from, direction, far->distance + 0.01f);
        ASSERT_TRUE(near);
        EXPECT_EQ(near->collider.Get(), far->collider.Get());
        EXPECT_NEAR(near->distance, far->distance, 1e-4f);
        EXPECT_NEAR(glm::length(near->normal - far->normal), 0.f, 1e-4f);
        EXPECT_FALSE(physics.Raycast(from, direction, far->distance - 0.01f));  // nothing nearer
    }
    EXPECT_GT(hits, 300);
}

// Boxes of one size share their shape: growing, shrinking or scaling one must leave the others of its
// old size as they were, and a box that takes a size another has must be that size.
TEST_F(RaycastTest, BoxesOfOneSizeStayTheirOwnSizeWhenOneOfThemChanges) {
    const LayerMaskBits fighter = LayerMask::GetMask({"Fighter"});
    Node* a = Box("a", Vec3(5.f, 0.f, 10.f), Vec3(1.f));
    Node* b = Box("b", Vec3(8.f, 0.f, 10.f), Vec3(1.f));
    Node* c = Box("c", Vec3(11.f, 0.f, 10.f), Vec3(2.f));
    for (Node* n : {a, b, c}) n->SetLayer(testlayers::Fighter);
    world.Step(kDt);
    // The distance along +z from z = 0 to each box's near face.
    auto reach = [&](const Node* n) {
        const auto hit = physics.Raycast(Vec3(n->Position().x, 0.f, 0.f), kForward, 100.f, fighter);
        return hit && hit->node.Get() == n ? hit->distance : -1.f;
    };
    EXPECT_FLOAT_EQ(reach(a), 9.5f);
    EXPECT_FLOAT_EQ(reach(b), 9.5f);
    EXPECT_FLOAT_EQ(reach(c), 9.f);

    a->GetComponent<BoxCollider>()->SetSize(Vec3(3.f));
    b->SetLocalScale(Vec3(1.f, 1.f, 0.5f));
    c->GetComponent<BoxCollider>()->SetSize(Vec3(1.f));
    world.Step(kDt);
    EXPECT_FLOAT_EQ(reach(a), 8.5f);
    EXPECT_FLOAT_EQ(reach(b), 9.75f);
    EXPECT_FLOAT_EQ(reach(c), 9.5f);

    Node* d = Box("d", Vec3(14.f, 0.f, 10.f), Vec3(1.f));
    d->SetLayer(testlayers::Fighter);
    world.Destroy(c);
    world.Step(kDt);
    EXPECT_FLOAT_EQ(reach(d), 9.5f) << "a box of a size whose last box went";
    EXPECT_FLOAT_EQ(reach(a), 8.5f);
}
