/*
 * Checks the flat list of drawable items that CollectInterface builds from a world: which widgets
 * get in, in what order, and with what rectangle, colour and state. The fixture sets up scripted
 * touches, the UI subsystem, a camera ten units back from the origin and a root node for screen
 * widgets. Tests build a small tree, step the world only when a touch has to be processed, then
 * collect and compare. World-space canvases go through the camera's projection, and the last test
 * also asks the UI what taps would hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/interface_list.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/ui.hpp"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;

class InterfaceListTest : public ::testing::Test {
protected:
    InterfaceListTest() {
        world.AddSubsystem<Input>().SetSource(&touches);
        ui = &world.AddSubsystem<UI>(world);
        Node* cam = world.CreateNode("camera");
        cam->SetPosition({0.f, 0.f, -10.f});
        camera = cam->AddComponent<Camera>(true);
        canvas = world.CreateNode("Canvas");
        // The held-button test names this style for its image. Its depth of 8 is how far a label
        // on the button moves down while the button is held.
        SpriteStyle key;
        key.depth = 8.f;
        SpriteLibrary::Register("InterfaceListTest.key", key);
    }
    // A null parent means the screen root. The position is absolute, not relative to the parent,
    // because SetPosition is used rather than SetLocalPosition.
    Node* Widget(const std::string& name, Node* parent, Vec2 at, Vec2 size = {100.f, 50.f}) {
        Node* n = world.CreateNode(name, parent ? parent : canvas);
        n->AddComponent<UIRect>(size)->SetPosition(at);
        return n;
    }
    std::vector<InterfaceItem> Collect() {
        std::vector<InterfaceItem> out;
        CollectInterface(world, out);
        return out;
    }
    // A world-space canvas at a point of the world, 1 unit = 1 cm.
    Node* WorldCanvas(const char* name, Vec3 at) {
        Node* n = world.CreateNode(name);
        n->SetPosition(at);
        n->SetLocalScale(Vec3(0.01f));
        n->AddComponent<Canvas>(CanvasRenderMode::WorldSpace);
        return n;
    }

    World world;
    ScriptedTouchSource touches;
    UI* ui = nullptr;
    Camera* camera = nullptr;
    Node* canvas = nullptr;
};
}  // namespace

TEST_F(InterfaceListTest, ItemsComeInStackingOrderWithTheCanvasGroupsOpacity) {
    Node* panel = Widget("panel", nullptr, {360.f, 640.f}, {400.f, 300.f});
    panel->AddComponent<Image>("panel");
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* label = world.CreateNode("label", panel);
    label->AddComponent<Text>("Hello")->color = Vec4(1.f, 1.f, 1.f, 0.8f);
    Node* faded = Widget("faded", panel, {100.f, 100.f});
    faded->AddComponent<Image>();
    faded->AddComponent<CanvasGroup>()->alpha = 0.f;
    Widget("no picture", nullptr, {0.f, 0.f});  // a rectangle alone draws nothing
    world.CreateNode("empty label", canvas)->AddComponent<Text>();

    const auto items = Collect();
    // Only the panel and its label remain. "faded" goes because its group's alpha is 0, "no
    // picture" has neither image nor text, and "empty label" has no text to show.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].image, nullptr);
    EXPECT_EQ(items[0].rect.min, Vec2(160.f, 490.f));
    EXPECT_FLOAT_EQ(items[0].color.w, 0.5f);
    ASSERT_NE(items[1].text, nullptr);
    EXPECT_EQ(items[1].rect.min, Vec2(360.f, 640.f)) << "a label without a rectangle is centred on its node";
    // The label's own 0.8 times the panel group's 0.5.
    EXPECT_FLOAT_EQ(items[1].color.w, 0.4f);
}

TEST_F(InterfaceListTest, AHeldButtonLooksPressedAndWhatSitsOnItSinksWithItsFace) {
    Node* node = Widget("FightButton", nullptr, {360.f, 200.f}, {300.f, 100.f});
    node->AddComponent<Image>("InterfaceListTest.key");
    auto* button = node->AddComponent<Button>();
    world.CreateNode("Label", node)->AddComponent<Text>("Fight");

    auto items = Collect();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].pressed);
    EXPECT_EQ(items[1].rect.min.y, 200.f);

    touches.Begin(0, {360.f, 200.f});
    world.Step(kDt);
    items = Collect();
    EXPECT_TRUE(items[0].pressed);
    EXPECT_EQ(items[0].rect.min.y, 150.f) << "the base stays; the renderer sinks the face";
    // The label's centre drops by the style's depth, 200 - 8 = 192, while the button's own
    // rectangle keeps its lower edge at 200 - 50 = 150.
    EXPECT_EQ(items[1].rect.min.y, 192.f);

    touches.Move(0, {360.f, 600.f});  // slid off: lifting there would press nothing
    world.Step(kDt);
    EXPECT_FALSE(Collect()[0].pressed);

    button->interactable = false;
    EXPECT_TRUE(Collect()[0].disabled);
}

TEST_F(InterfaceListTest, WorldCanvasWidgetsFollowTheirAnchorShrinkWithDistanceAndGoUnderTheScreen) {
    Widget("hud", nullptr, {360.f, 1200.f})->AddComponent<Image>();
    Node* nearBar = WorldCanvas("near", {0.f, 1.f, 0.f});   // 10 m from the camera
    Node* farBar = WorldCanvas("far", {-2.f, 1.f, 10.f});   // 20 m
    for (Node* c : {nearBar, farBar}) {
        Node* fill = world.CreateNode("Fill", c);
        fill->SetLocalPosition({0.f, 20.f, 0.f});  // 20 cm above the anchor
        fill->AddComponent<UIRect>(Vec2(100.f, 10.f));
        fill->AddComponent<Image>("bar")->SetFillAmount(0.25f);
    }
    const auto items = Collect();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].inWorld);
    EXPECT_TRUE(items[1].inWorld);
    EXPECT_FALSE(items[2].inWorld) << "the screen's interface goes over the world's";

    // Farthest first; each at its anchor's projection, 20 cm above it.
    const float pxPerMetreNear = 1280.f / (2.f * 10.f * std::tan(glm::radians(30.f)));
    const Vec3 nearAnchor = camera->WorldToScreenPoint({0.f, 1.f, 0.f});
    const Vec3 farAnchor = camera->WorldToScreenPoint({-2.f, 1.f, 10.f});
    EXPECT_NEAR(items[1].rect.Centre().x, nearAnchor.x, 1e-2f);
    EXPECT_NEAR(items[1].rect.Centre().y, nearAnchor.y + 0.2f * pxPerMetreNear, 1e-2f);
    EXPECT_NEAR(items[1].rect.Size().x, pxPerMetreNear, 1e-2f);
    EXPECT_NEAR(items[0].rect.Centre().x, farAnchor.x, 1e-2f);
    // Twice as far from the camera, so half the size: about 55.4 pixels.
    EXPECT_NEAR(items[0].rect.Size().x, pxPerMetreNear * 0.5f, 1e-2f);
    EXPECT_FLOAT_EQ(items[1].fill, 0.25f);
}

TEST_F(InterfaceListTest, WorldCanvasesBehindTheCameraAreLeftOutAndNeverCatchTaps) {
    // The camera stands at z = -10 and sees towards larger z, so z = -20 is behind it.
    Node* behind = WorldCanvas("behind", {0.f, 0.f, -20.f});
    Node* w = world.CreateNode("Bar", behind);
    w->AddComponent<UIRect>(Vec2(100.f, 10.f));
    w->AddComponent<Image>();
    EXPECT_TRUE(Collect().empty());

    // In front, its widget's world x and y are near the origin: read as screen pixels they would sit
    // over the bottom-left corner and swallow taps there.
    Node* ahead = WorldCanvas("ahead", {0.f, 0.f, 0.f});
    Node* b = world.CreateNode("Tappable", ahead);
    // At scale 0.01 this is 100 world units wide, from -50 to 50 about the origin. Taken as
    // pixels, that range would contain the point (1, 1) tested below.
    b->AddComponent<UIRect>(Vec2(10000.f, 10000.f));
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    EXPECT_EQ(Collect().size(), 1u);
    EXPECT_EQ(ui->WidgetAt({1.f, 1.f}), nullptr);
    EXPECT_FALSE(ui->ScreenCentreOfButton("Tappable").has_value());
}
