/*
 * Checks what CollectScene gathers from a world for drawing, and two helpers that work from the
 * camera's view. The fixture provides a main camera and a way to add renderers; each test sets up
 * nodes, collects into the list and reads the result. The list is a snapshot: after a node or
 * camera changes, the scene has to be collected again. Later tests use the collected matrices to
 * find the sky's part of the picture and whether a shadow can reach it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_list.hpp"

using namespace engine;

namespace {
class RenderListTest : public ::testing::Test {
protected:
    // The camera stands at z = -10 and looks along +Z, so an object's depth is its z plus 10.
    // Without a main camera nothing would be collected.
    RenderListTest() {
        Node* cam = world.CreateNode("camera");
        cam->SetPosition({0.f, 0.f, -10.f});
        cam->AddComponent<Camera>(true);
    }
    // The renderers share one paint material, so a test that changes a colour must do it on a
    // renderer's own copy to leave the others alone.
    MeshRenderer* Renderer(const char* name, const char* mesh, Vec3 at, Node* parent = nullptr) {
        Node* n = world.CreateNode(name, parent);
        n->SetPosition(at);
        return n->AddComponent<MeshRenderer>(mesh, paint);
    }
    World world;
    std::shared_ptr<Material> paint = std::make_shared<Material>(Material{"Paint", Vec4(0.2f, 0.5f, 0.9f, 1.f)});
    RenderList list;
};
}  // namespace

TEST_F(RenderListTest, TakesEveryShownRendererWithItsMeshPoseAndOwnMaterial) {
    auto* car = Renderer("car", "RoundedCube", {1.f, 0.f, 0.f});
    Renderer("hidden", "Cube", {0.f, 0.f, 0.f})->GetNode()->SetActive(false);
    Renderer("off", "Cube", {0.f, 0.f, 0.f})->SetEnabled(false);
    Renderer("nameless", "", {0.f, 0.f, 0.f});
    Renderer("typo", "Cubee", {0.f, 0.f, 0.f});
    // material() gives the car a copy of its own. The list must take this colour, while the shared
    // paint keeps its old one, as the last check shows.
    car->material()->color = Vec4(5.f, 5.f, 5.f, 1.f);  // a hit flash on this car alone

    CollectScene(world, list);
    ASSERT_NE(list.camera, nullptr);
    ASSERT_EQ(list.meshes.size(), 1u);
    // Only the misspelt name counts as unknown. The renderer with an empty name is skipped without
    // being counted.
    EXPECT_EQ(list.unknownMeshes, 1u);
    const MeshInstance& m = list.meshes[0];
    EXPECT_NEAR(m.mesh->boundsMax.x, 0.5f, 1e-5f);
    // The fourth column of the model matrix holds the translation.
    EXPECT_EQ(Vec3(m.model[3]), Vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(m.color, Vec4(5.f, 5.f, 5.f, 1.f));
    EXPECT_EQ(paint->color, Vec4(0.2f, 0.5f, 0.9f, 1.f));
}

TEST_F(RenderListTest, MarksWhatIsOutOfViewAndKeepsTransparentSurfacesOutOfTheShadows) {
    Renderer("ahead", "Cube", {0.f, 0.f, 10.f});
    Renderer("behind", "Cube", {0.f, 0.f, -20.f});
    Renderer("far left", "Cube", {-200.f, 0.f, 10.f});
    // At depth 20 the view reaches about 20 * tan(30°) * 720/1280 = 6.5 to the side. Scaled by 2,
    // the cube spans x from 6 to 8, so a test of the centre alone would drop it.
    Renderer("edge", "Cube", {7.f, 0.f, 10.f})->GetNode()->SetLocalScale(Vec3(2.f));  // its centre is out, its side in
    auto glass = std::make_shared<Material>(Material{"Glass", Vec4(1.f, 1.f, 1.f, 0.5f)});
    glass->transparent = true;
    Renderer("glass", "Cube", {0.f, 0.f, 5.f})->SetSharedMaterial(glass);

    CollectScene(world, list);
    // Meshes out of view stay in the list with visible off, in the order they were created, which
    // the indices below rely on. A caster outside the view can still throw its shadow into it.
    ASSERT_EQ(list.meshes.size(), 5u);
    EXPECT_TRUE(list.meshes[0].visible);
    EXPECT_FALSE(list.meshes[1].visible);
    EXPECT_FALSE(list.meshes[2].visible);
    EXPECT_TRUE(list.meshes[3].visible);
    EXPECT_TRUE(list.meshes[0].castShadows);
    EXPECT_FALSE(list.meshes[4].castShadows);
    EXPECT_TRUE(list.meshes[4].transparent);
    // The glass at z = 5 is 15 in front of the camera at z = -10.
    EXPECT_NEAR(list.meshes[4].depth, 15.f, 1e-4f);
}

TEST_F(RenderListTest, ParticlesOfPlayingSystemsOnly) {
    Node* fx = world.CreateNode("fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, 7}};
    ps->additive = true;
    world.Step(1.f / 60.f);
    CollectScene(world, list);
    ASSERT_EQ(list.particles.size(), 7u);
    EXPECT_TRUE(list.particles[0].additive);
    ps->Stop();
    // Collecting into the same list again must clear the seven particles from before.
    CollectScene(world, list);
    EXPECT_TRUE(list.particles.empty());
}

TEST(RenderListNoCamera, GathersNothingWithoutAMainCamera) {
    World world;
    world.CreateNode("box")->AddComponent<MeshRenderer>("Cube", std::make_shared<Material>());
    // This camera is not marked main, so it does not count, and even the valid box is left out.
    world.CreateNode("camera")->AddComponent<Camera>(false);
    RenderList list;
    CollectScene(world, list);
    EXPECT_EQ(list.camera, nullptr);
    EXPECT_TRUE(list.meshes.empty());
}

// Where the sky is drawn: only above the horizon, which for a camera of 60 degrees' view turned by
// these angles runs through the middle, off the picture or down its middle.
TEST_F(RenderListTest, TheSkyIsDrawnOnlyWhereTheViewLooksAboveTheHorizon) {
    struct Case {
        const char* view;
        Vec3 euler;
        PixelBox expected;
    };
    // Boxes are in pixels with y counted from the bottom: the upper half starts at 639 and is 641
    // high, one pixel past the horizon. Half the view is 30 degrees, so a pitch of 31 takes the
    // horizon just off the picture.
    const int w = 720, h = 1280;
    const Case cases[] = {
        {"level: the upper half", {0.f, 0.f, 0.f}, {0, h / 2 - 1, w, h / 2 + 1}},
        {"turned aside, still level", {0.f, 130.f, 0.f}, {0, h / 2 - 1, w, h / 2 + 1}},
        {"down, past half the view: none", {31.f, 0.f, 0.f}, {}},
        {"up, past half the view: all", {-31.f, 0.f, 0.f}, {0, 0, w, h}},
        {"rolled on its side: one half across", {0.f, 0.f, 90.f}, {}},
    };
    Node* cam = Camera::Main(world)->GetNode();
    for (const Case& c : cases) {
        cam->SetEulerAngles(c.euler);
        // The horizon is found from the matrices in the list, so each new camera angle needs a new
        // collection.
        CollectScene(world, list);
        const PixelBox box = SkyAboveHorizon(list, w, h);
        if (c.euler.z != 0.f) {
            // Which half depends on the way it rolled; either way the full height, half the width.
            EXPECT_EQ(box.height, h) << c.view;
            EXPECT_NEAR(box.width, w / 2 + 1, 1) << c.view;
            EXPECT_TRUE(box.x == 0 || box.x + box.width == w) << c.view;
            // The rolled case has no exact box in the table; its checks end here.
            continue;
        }
        EXPECT_EQ(box.x, c.expected.x) << c.view;
        EXPECT_NEAR(box.y, c.expected.y, 1) << c.view;
        EXPECT_EQ(box.width, c.expected.width) << c.view;
        EXPECT_NEAR(box.height, c.expected.height, 1) << c.view;
    }
}

// A caster's shadow counts where the caster swept along the light's rays reaches into the view.
TEST_F(RenderListTest, AShadowFallsInViewOnlyWhereTheCasterSweptAlongTheLightReachesIt) {
    // The rays point the way the light travels, so a caster lit from the left has rays along +X.
    // From x = -200 that sweep crosses the view, while the opposite one leads away from it.
    struct Case {
        const char* caster;
        Vec3 at;
        Vec3 rays;
        bool falls;
    };
    const Case cases[] = {
        {"in view", {0.f, 0.f, 10.f}, {0.f, -1.f, 0.f}, true},
        {"far to the left, lit from the right", {-200.f, 0.f, 10.f}, {-1.f, 0.f, 0.f}, false},
        {"far to the left, lit from the left", {-200.f, 0.f, 10.f}, {1.f, 0.f, 0.f}, true},
        {"behind the camera, lit from behind", {0.f, 0.f, -30.f}, {0.f, 0.f, 1.f}, true},
        {"behind the camera, lit from ahead", {0.f, 0.f, -30.f}, {0.f, 0.f, -1.f}, false},
        {"just off the left edge, its radius over it", {-7.2f, 0.f, 10.f}, {-1.f, 0.f, 0.f}, true},
    };
    CollectScene(world, list);
    const Mat4 viewProjection = list.projection * list.view;
    // The casters have a radius of 1. In the last case the centre at -7.2 lies beyond the view's
    // edge at about -6.5, but the radius reaches to -6.2, so the shadow counts although the light
    // moves it outwards.
    for (const Case& c : cases) EXPECT_EQ(ShadowMayFallInView(viewProjection, c.rays, 400.f, c.at, 1.f), c.falls) << c.caster;
}
