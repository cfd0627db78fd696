#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"

using namespace engine;

namespace {
::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol) {
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const Vec3& position, const Vec3& euler, bool isMain = true) {
        Node* n = world.CreateNode("camera");
        n->SetPosition(position);
        n->SetEulerAngles(euler);
        return n->AddComponent<Camera>(isMain);
    }
    World world;
};
}  // namespace

TEST_F(CameraTest, LooksAlongItsForwardWithTheOriginAtTheBottomLeft) {
    Camera* cam = MakeCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    const float halfHeight = 10.f * std::tan(glm::radians(30.f));  // 60 degrees of view, 10 units away
    const float halfWidth = halfHeight * 720.f / 1280.f;
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    const Case cases[] = {
        {{0.f, 0.f, 10.f}, {360.f, 640.f, 10.f}},
        {{0.f, halfHeight, 10.f}, {360.f, 1280.f, 10.f}},   // top edge
        {{-halfWidth, 0.f, 10.f}, {0.f, 640.f, 10.f}},      // left edge
        {{halfWidth, -halfHeight, 10.f}, {720.f, 0.f, 10.f}},  // bottom-right corner
        {{0.f, halfHeight, 20.f}, {360.f, 960.f, 20.f}},    // twice as far: half as high on screen
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f)) << c.world.x << "," << c.world.y << "," << c.world.z;

    // Behind the camera: negative depth tells the caller not to use the pixel.
    EXPECT_LT(cam->WorldToScreenPoint({0.f, 0.f, -5.f}).z, 0.f);
    // On the camera's own plane: far off screen, never infinite.
    const Vec3 side = cam->WorldToScreenPoint({1.f, 0.f, 0.f});
    EXPECT_TRUE(std::isfinite(side.x));
    EXPECT_FLOAT_EQ(side.z, 0.f);
}

TEST_F(CameraTest, TurnedCameraFollowsItsNode) {
    // Pitched 90 degrees: looking straight down, with +Z at the top of the screen.
    Camera* down = MakeCamera({0.f, 10.f, 0.f}, {90.f, 0.f, 0.f});
    EXPECT_TRUE(Near(down->WorldToScreenPoint({0.f, 0.f, 0.f}), {360.f, 640.f, 10.f}, 1e-3f));
    EXPECT_GT(down->WorldToScreenPoint({0.f, 0.f, 1.f}).y, 640.f);
    // Yawed 90 degrees: looking along +X, with -Z to the right.
    Camera* east = MakeCamera({0.f, 0.f, 0.f}, {0.f, 90.f, 0.f}, false);
    EXPECT_TRUE(Near(east->WorldToScreenPoint({5.f, 0.f, 0.f}), {360.f, 640.f, 5.f}, 1e-3f));
    EXPECT_GT(east->WorldToScreenPoint({5.f, 0.f, -1.f}).x, 360.f);
}

TEST_F(CameraTest, WorldToScreenAndBackWithDepthRoundTrips) {
    struct Pose {
        Vec3 position, euler;
        float fov;
    };
    // Like the game's field camera (high, tilted down) and a few less friendly ones.
    const Pose poses[] = {
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 60.f},
        {{0.f, 14.f, -9.f}, {52.f, 0.f, 0.f}, 45.f},
        {{3.f, -2.f, 7.f}, {-20.f, 135.f, 15.f}, 75.f},
        {{-50.f, 30.f, 100.f}, {89.f, 270.f, 0.f}, 30.f},
    };
    const Vec3 offsets[] = {{0.f, 0.f, 8.f}, {2.f, -1.f, 5.f}, {-3.f, 4.f, 20.f}, {0.5f, 0.5f, 0.6f}, {30.f, -20.f, 150.f}};
    for (const Pose& pose : poses) {
        Camera* cam = MakeCamera(pose.position, pose.euler, false);
        cam->fieldOfView = pose.fov;
        const Node& n = *cam->GetNode();
        for (const Vec3& offset : offsets) {
            // Points in front of the camera, on or off screen.
            const Vec3 p = n.Position() + n.Rotation() * offset;
            const Vec3 s = cam->WorldToScreenPoint(p);
            EXPECT_NEAR(s.z, offset.z, 1e-3f * offset.z);
            EXPECT_TRUE(Near(cam->ScreenToWorldPoint(s), p, 1e-4f * glm::length(offset) + 1e-4f));

            // The ray through that pixel starts on the near plane and passes through the point.
            const Ray ray = cam->ScreenPointToRay(Vec2(s));
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
            EXPECT_NEAR(glm::dot(ray.origin - n.Position(), n.Forward()), cam->nearClipPlane, 1e-4f);
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0.f);
            EXPECT_TRUE(Near(ray.GetPoint(along), p, 1e-4f * glm::length(offset) + 1e-4f));
        }
        world.Destroy(cam->GetNode());
    }
}

TEST_F(CameraTest, ScreenSizeComesFromTheScreenService) {
    Camera* cam = MakeCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    EXPECT_EQ(cam->PixelSize(), Vec2(720.f, 1280.f));  // headless default, portrait
    Screen& screen = world.AddSubsystem<Screen>(1000, 500);
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0.f, 0.f, 3.f}), {500.f, 250.f, 3.f}, 1e-3f));
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.f);
    screen.SetSize(0, -4);
    EXPECT_EQ(screen.Size(), Vec2(1.f, 1.f));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* other = MakeCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    Camera* second = MakeCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    EXPECT_EQ(Camera::Main(), first);
    EXPECT_EQ(Camera::Main(world), first);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->SetEnabled(true);  // enabled again: now behind the second
    EXPECT_EQ(Camera::Main(), second);
    second->GetNode()->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);

    world.Destroy(first->GetNode());
    world.Step(0.1f);
    EXPECT_EQ(Camera::Main(), nullptr);
    other->isMain = true;
    EXPECT_EQ(Camera::Main(), other);

    // Another world's cameras are not this world's main.
    {
        World elsewhere;
        Node* n = elsewhere.CreateNode("camera");
        Camera* theirs = n->AddComponent<Camera>(true);
        EXPECT_EQ(Camera::Main(), theirs);  // the current world is the newest
        EXPECT_EQ(Camera::Main(world), other);
    }
    EXPECT_EQ(Camera::Main(), other);
}
