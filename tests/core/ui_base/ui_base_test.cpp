/*
 * Checks the UI base classes on real nodes in a small world: a button component that hooks itself
 * to the engine button beside it, a screen that drives a canvas group, and a pointer that glides
 * between two points. Each test gets its own world from the fixture, while clicks are logged in a
 * string list shared by the file and cleared before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui_base/tutorial_pointer.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "core/ui_base/ui_base_screen.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"

namespace {
std::vector<std::string> g_calls;

class CountingButton : public Quarrix::UIBaseButton {
public:
    void OnClick() override {
        UIBaseButton::OnClick();
        g_calls.push_back("click");
    }
};

class UiBaseTest : public ::testing::Test {
protected:
    engine::World world;
    void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(UiBaseTest, ButtonListensOnceAndRunsBeforeListenersAddedLater) {
    engine::Node* n = world.CreateNode("Button");
    auto* button = n->AddComponent<engine::Button>();
    auto* logic = n->AddComponent<CountingButton>();
    logic->AwakeInit();
    // Repeating the set-up must not subscribe a second time: the count below would be 3 instead of
    // 2, and one press would log click twice.
    logic->AwakeInit();
    button->AddListener([] { g_calls.push_back("other"); });
    EXPECT_EQ(button->ListenerCount(), 2u);
    EXPECT_EQ(logic->Button(), button);

    button->Press();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"click", "other"}));
}

TEST_F(UiBaseTest, ButtonWithoutAnInterfaceButtonIsHarmless) {
    auto* logic = world.CreateNode("Bare")->AddComponent<CountingButton>();
    EXPECT_EQ(logic->Button(), nullptr);
}

TEST_F(UiBaseTest, ScreenThatStartsInactiveShowsAndHidesItsWholeGroup) {
    engine::Node* n = world.CreateNode("Screen");
    // Switched off before the screen is added, so the set-up call below has to find the canvas
    // group on an inactive node.
    n->SetActive(false);
    auto* group = n->AddComponent<engine::CanvasGroup>();
    auto* screen = n->AddComponent<Quarrix::UIBaseScreen>();
    screen->AwakeInit();  // as the interface manager does at start-up, before the node was ever active

    struct Step {
        bool show;
        float alpha;
    };
    // Show runs again after Hide to prove that a closed screen can be reopened with its alpha and
    // both input flags restored.
    for (Step s : {Step{true, 1.f}, Step{false, 0.f}, Step{true, 1.f}}) {
        s.show ? screen->Show() : screen->Hide();
        EXPECT_EQ(n->ActiveSelf(), s.show);
        EXPECT_EQ(screen->IsShown(), s.show);
        EXPECT_EQ(group->alpha, s.alpha);
        EXPECT_EQ(group->blocksRaycasts, s.show);
        EXPECT_EQ(group->interactable, s.show);
    }
}

TEST_F(UiBaseTest, PointerStartsHiddenAndGlidesOverAndOverFromTheFirstPoint) {
    world.AddSubsystem<engine::Tweens>();
    engine::Node* n = world.CreateNode("Pointer");
    auto* glide = n->AddComponent<MoveBetweenPointsAnimation>();
    auto* pointer = n->AddComponent<Quarrix::Roadsiege::UITutorialPointer>();
    // Adding the pointer has switched its node off, so the test turns it on before starting the
    // glide.
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(pointer->MoveBetweenPointsAnimation(), glide);

    n->SetActive(true);
    glide->timeDuration = 1.f;
    glide->InitAnimationsPoint({100.f, 100.f, 0.f}, {300.f, 500.f, 0.f});
    glide->StartAnimation();
    EXPECT_EQ(n->Position(), engine::Vec3(100.f, 100.f, 0.f));

    const float dt = 0.1f;
    // Five steps of 0.1 s cover half of the 1 s glide, so x must lie strictly between 100 and 300.
    world.Run(5, dt);
    const engine::Vec3 half = n->Position();
    EXPECT_GT(half.x, 100.f);
    EXPECT_LT(half.x, 300.f);
    world.Run(5, dt);  // the glide ends and the next starts back at the first point in the same frame
    EXPECT_NEAR(n->Position().x, 100.f, 1e-3f);
    EXPECT_NEAR(n->Position().y, 100.f, 1e-3f);
    world.Run(5, dt);
    EXPECT_NEAR(n->Position().x, half.x, 1e-2f) << "every glide takes the same path at the same pace";

    world.Destroy(n);
    world.Run(20, dt);  // the loop dies with its node
    EXPECT_EQ(world.Require<engine::Tweens>().ActiveCount(), 0u);
}
