#include <gtest/gtest.h>

#include "engine/core/world.hpp"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, PositiveYawTurnsForwardTowardsRight) {
    World world;
    Node* n = world.CreateNode("n");
    n->SetEulerAngles(Vec3(0, 90, 0));
    ExpectNear(n->Forward(), Vec3(1, 0, 0));
    ExpectNear(n->Up(), Vec3(0, 1, 0));
    ExpectNear(n->Right(), Vec3(0, 0, -1));
}

TEST(Transform, EulerAnglesReadBackInTheirOwnOrderWithin0To360) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 0, 0}, {45, 0, 0}},
        {{0, 0, 200}, {0, 0, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        ExpectNear(e, c.out, 1e-2f);
        // Same rotation composed by hand: R = Ry * Rx * Rz.
        Quat byHand = glm::angleAxis(glm::radians(c.in.y), kUp) * glm::angleAxis(glm::radians(c.in.x), kRight) *
                      glm::angleAxis(glm::radians(c.in.z), kForward);
        ExpectNear(QuatFromEuler(c.in) * Vec3(1, 2, 3), byHand * Vec3(1, 2, 3));
    }
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    World world;
    Node* parent = world.CreateNode("p");
    parent->SetPosition(Vec3(10, 0, 0));
    parent->SetEulerAngles(Vec3(0, 90, 0));
    Node* a = world.CreateNode("a");
    a->SetPosition(Vec3(1, 2, 3));
    a->SetParent(parent, true);
    ExpectNear(a->Position(), Vec3(1, 2, 3));
    ExpectNear(a->Forward(), Vec3(0, 0, 1));

    Node* b = world.CreateNode("b");
    b->SetPosition(Vec3(0, 0, 1));
    b->SetParent(parent, false);
    ExpectNear(b->LocalPosition(), Vec3(0, 0, 1));
    ExpectNear(b->Position(), Vec3(11, 0, 0));  // +Z of the parent is world +X

    parent->SetPosition(Vec3(0, 0, 0));  // children follow
    ExpectNear(b->Position(), Vec3(1, 0, 0));
    b->SetParent(nullptr, true);
    ExpectNear(b->Position(), Vec3(1, 0, 0));
}

TEST(Transform, ANodeCannotBecomeAChildOfItsOwnDescendant) {
    World world;
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b", a);
    b->GetWorld();
    a->SetParent(b);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(a->Parent(), nullptr);
}
