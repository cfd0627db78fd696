/*
 * Drops unit crates onto slabs or through empty space and compares their motion with closed-form
 * numbers. Each test builds its scene with the fixture's box helper, advances the world in frames,
 * and reads the result back from the node's position and the body's velocity. Free-fall checks
 * compare against Drop, which holds only while nothing touches the crate and it started at rest,
 * so tests that reuse a crate first bring it back to zero velocity. Resting checks allow a few
 * hundredths of slack for the contact solver.
 */
#include "engine/physics/physics_fixture.hpp"

using namespace physics_test;

namespace {
// Must equal the gravity the physics world applies, since Drop and the velocity checks are built
// on it.
constexpr float kG = 9.81f;

class RigidbodyTest : public PhysicsTest {
protected:
    Node* Crate(const Vec3& position, bool kinematic = false, float mass = 1.f) {
        Node* n = Box("crate", position, Vec3(1.f));
        n->AddComponent<Rigidbody>(kinematic, mass);
        return n;
    }
    // Bullet integrates semi-implicitly: after n steps the drop is g dt^2 n (n + 1) / 2.
    static float Drop(int steps) { return kG * kDt * kDt * static_cast<float>(steps * (steps + 1)) * 0.5f; }
};
}  // namespace

TEST_F(RigidbodyTest, ADynamicBodyFallsOntoABoxAndComesToRest) {
    Box("ground", Vec3(0.f), Vec3(10.f, 1.f, 10.f));  // top at y = 0.5
    Node* crate = Crate(Vec3(0.f, 3.f, 0.f));
    auto* rb = crate->GetComponent<Rigidbody>();
    world.Run(10, kDt);
    // Still in free fall: Drop(10) is 9.81 / 3600 * 55, about 0.15, so y is near 2.85.
    EXPECT_NEAR(crate->Position().y, 3.f - Drop(10), 1e-3f);
    EXPECT_NEAR(rb->Velocity().y, -kG * 10.f * kDt, 1e-3f);
    world.Run(170, kDt);
    // The slab's top at 0.5 plus half the crate gives a centre at 1. The 2 units of fall take
    // about 38 steps, so the rest of the run is for settling.
    EXPECT_NEAR(crate->Position().y, 1.f, 0.03f);
    EXPECT_NEAR(crate->Position().x, 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(rb->Velocity()), 0.f, 0.02f);
    // Rays find it where it came to rest.
    const auto hit = physics.Raycast(Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 100.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node.Get(), crate);
    EXPECT_NEAR(hit->distance, 8.5f, 0.03f);
}

TEST_F(RigidbodyTest, AKinematicBodyStaysWhereItsNodeIsUntilSwitchedToDynamic) {
    Node* crate = Crate(Vec3(0.f, 3.f, 0.f), true);
    auto* rb = crate->GetComponent<Rigidbody>();
    rb->AddForce(Vec3(0.f, 1000.f, 0.f));  // forces do nothing to kinematic bodies
    world.Run(30, kDt);
    EXPECT_EQ(crate->Position(), Vec3(0.f, 3.f, 0.f));
    EXPECT_EQ(rb->Velocity(), Vec3(0.f));
    crate->SetPosition(Vec3(1.f, 4.f, 0.f));  // game code moves it
    world.Step(kDt);
    EXPECT_EQ(crate->Position(), Vec3(1.f, 4.f, 0.f));

    rb->SetKinematic(false);
    EXPECT_FALSE(rb->IsKinematic());
    world.Run(20, kDt);
    // Neither the earlier force nor the jump from (0, 3, 0) to (1, 4, 0) may survive as velocity:
    // the fall starts from rest, and x stays at 1.
    EXPECT_NEAR(crate->Position().y, 4.f - Drop(20), 1e-3f);
    EXPECT_NEAR(crate->Position().x, 1.f, 1e-4f);

    // And back: it stops where it is.
    rb->SetKinematic(true);
    const Vec3 at = crate->Position();
    world.Run(10, kDt);
    EXPECT_EQ(crate->Position(), at);
    EXPECT_EQ(rb->Velocity(), Vec3(0.f));
}

TEST_F(RigidbodyTest, AForceChangesTheVelocityByForceOverMassTimesOneStepOnce) {
    struct Case {
        const char* what;
        float frameDt;
        int framesUntilApplied;  // frames stepped after AddForce until the physics takes its fixed step
    };
    const Case cases[] = {
        {"frames at the physics rate", kDt, 1},
        {"frames twice as fast: the force waits for the next fixed step", kDt / 2.f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* part = Crate(Vec3(0.f, 50.f, 0.f), false, 2.f);
        auto* rb = part->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        // At the half-length frame, two frames fill exactly one fixed step, so the force is added
        // with no time left over. After a single frame the next one would already apply it.
        world.Step(c.frameDt);
        world.Step(c.frameDt);
        rb->AddForce(Vec3(6.f, 0.f, 0.f));
        rb->AddForce(Vec3(4.f, 0.f, 0.f));  // forces added before a step sum up
        for (int i = 1; i < c.framesUntilApplied; ++i) {
            world.Step(c.frameDt);
            EXPECT_EQ(rb->Velocity(), Vec3(0.f));
        }
        world.Step(c.frameDt);
        // (6 + 4) / 2 kg over one 1/60 s step, about 0.083.
        const float expected = 10.f / 2.f * kDt;
        EXPECT_NEAR(rb->Velocity().x, expected, 1e-5f);
        world.Run(10, c.frameDt);
        EXPECT_NEAR(rb->Velocity().x, expected, 1e-5f);  // not applied again
        EXPECT_EQ(rb->Velocity().y, 0.f);
        // The next case creates its part at the same spot, where two solid boxes would push each
        // other apart.
        world.Destroy(part);
        world.Step(c.frameDt);
    }
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffAndOnPerBody) {
    Node* crate = Crate(Vec3(0.f, 10.f, 0.f));
    auto* rb = crate->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    world.Run(10, kDt);
    EXPECT_EQ(crate->Position().y, 10.f);
    rb->SetUseGravity(true);
    world.Run(10, kDt);
    // A full Drop(10) from 10 shows that no fall speed built up while gravity was off.
    EXPECT_NEAR(crate->Position().y, 10.f - Drop(10), 1e-3f);
}

TEST_F(RigidbodyTest, BodiesOnLayersThatDoNotCollidePassThroughEachOther) {
    physics.SetLayerCollision(testlayers::DeadFighter, testlayers::Cell, false);
    Box("cell", Vec3(0.f), Vec3(10.f, 1.f, 10.f))->SetLayer(testlayers::Cell);
    Node* crate = Crate(Vec3(0.f, 3.f, 0.f));
    crate->SetLayer(testlayers::DeadFighter);
    world.Run(60, kDt);
    // Sixty steps drop it about 5 units, to y near -2, clear of the slab's underside at -0.5.
    EXPECT_LT(crate->Position().y, -1.f);
    crate->SetLayer(testlayers::Fighter);  // from now on the cell blocks it again
    crate->SetPosition(Vec3(0.f, 3.f, 0.f));
    // The crate is falling at about 9.8 by now, and moving the node does not reset that.
    crate->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.f));
    world.Run(120, kDt);
    EXPECT_NEAR(crate->Position().y, 1.f, 0.03f);
}

TEST_F(RigidbodyTest, ASolidColliderTurnedTriggerStopsHoldingTheBody) {
    Box("ground", Vec3(0.f), Vec3(10.f, 1.f, 10.f));
    Node* crate = Crate(Vec3(0.f, 3.f, 0.f));
    world.Run(120, kDt);
    EXPECT_NEAR(crate->Position().y, 1.f, 0.03f);
    // The crate has lain still for about 80 steps, so the change must also set a resting body
    // moving again.
    crate->GetComponent<Collider>()->SetTrigger(true);
    world.Run(60, kDt);
    EXPECT_LT(crate->Position().y, -1.f);
}

TEST_F(RigidbodyTest, ABodyKeepsWorkingWhenItsNodeIsDeactivatedAndActivatedAgain) {
    Box("ground", Vec3(0.f), Vec3(10.f, 1.f, 10.f));
    Node* crate = Crate(Vec3(0.f, 3.f, 0.f));
    world.Run(5, kDt);
    crate->SetActive(false);
    // Only the ground's collider is left, and it has no body. Both counts are read before any
    // step, so deactivation must take effect at once.
    EXPECT_EQ(physics.ColliderCount(), 1u);
    EXPECT_EQ(physics.BodyCount(), 0u);
    const Vec3 at = crate->Position();
    world.Run(5, kDt);
    EXPECT_EQ(crate->Position(), at);
    crate->SetActive(true);
    world.Run(120, kDt);
    EXPECT_NEAR(crate->Position().y, 1.f, 0.03f);
}
