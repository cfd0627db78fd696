/*
 * Checks how Button runs its listeners, how UIRect turns a node's position, scale and pivot into a
 * stretch of screen, and how Image limits its fill amount. In the button tests listeners append
 * their names to a list shared through the fixture, so the list shows who ran and in which order;
 * Press is called directly, with no touch input involved. No world is stepped here: each result is
 * read straight after the change that caused it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"

using namespace engine;

namespace {
class UIButtonTest : public ::testing::Test {
protected:
    World world;
    Button* button = world.CreateNode("button")->AddComponent<Button>();
    std::vector<std::string> calls;
};
}  // namespace

TEST_F(UIButtonTest, ListenersRunInTheOrderAddedOncePerPress) {
    button->AddListener([&] { calls.push_back("a"); });
    button->AddListener([&] { calls.push_back("b"); });
    button->AddListener([&] { calls.push_back("c"); });
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    button->Press();
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(UIButtonTest, ListenersOfAPressAreTheOnesThereWhenItBegan) {
    int added = 0;
    int second = 0;
    button->AddListener([&] {
        calls.push_back("first");
        // Added during the press: waits for the next press.
        if (added == 0) added = button->AddListener([&] { calls.push_back("added"); });
        // Removed during the press: still runs in this one.
        if (second) button->RemoveListener(second);
        // Zeroed so that the next press does not try to remove the same id again, just as a
        // nonzero added stops a second "added" listener.
        second = 0;
    });
    second = button->AddListener([&] { calls.push_back("second"); });

    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(UIButtonTest, RemoveAllDuringAPressFinishesThatPressThenNothingRuns) {
    button->AddListener([&] {
        calls.push_back("a");
        button->RemoveAllListeners();
    });
    button->AddListener([&] { calls.push_back("b"); });
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    button->Press();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(button->ListenerCount(), 0u);
}

TEST_F(UIButtonTest, RemovingByIdTakesOnlyThatListenerAndOnlyOnce) {
    const int a = button->AddListener([&] { calls.push_back("a"); });
    const int b = button->AddListener([&] { calls.push_back("b"); });
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0);
    EXPECT_TRUE(button->RemoveListener(a));
    EXPECT_FALSE(button->RemoveListener(a));
    EXPECT_FALSE(button->RemoveListener(0));
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    // Ids are not reused, so a stale id cannot remove a newer listener.
    const int c = button->AddListener([&] { calls.push_back("c"); });
    EXPECT_NE(c, a);
}

TEST_F(UIButtonTest, AnEmptyListenerIsRefused) {
    EXPECT_EQ(button->AddListener({}), 0);
    EXPECT_EQ(button->ListenerCount(), 0u);
    button->Press();
}

TEST_F(UIButtonTest, PressFromInsideAListenerIsAPressOfItsOwn) {
    int depth = 0;
    button->AddListener([&] {
        calls.push_back("outer" + std::to_string(depth));
        // depth++ yields the old value, so just the first run presses again: it logs outer0,
        // raises depth to 1, and the nested press logs outer1 and ends the recursion.
        if (depth++ == 0) button->Press();
    });
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1"}));
}

TEST(UIRect, BoundsFollowPivotPositionAndScale) {
    World world;
    Node* parent = world.CreateNode("canvas");
    parent->SetLocalPosition({100.f, 200.f, 0.f});
    Node* n = world.CreateNode("w", parent);
    n->SetLocalPosition({10.f, 20.f, 5.f});
    auto* rect = n->AddComponent<UIRect>(Vec2(40.f, 20.f), Vec2(0.f, 1.f));  // pivot top-left

    EXPECT_EQ(rect->Position(), Vec2(110.f, 220.f));
    ScreenRect b = rect->Bounds();
    // Position is (100 + 10, 200 + 20). Pivot (0, 1) puts that point at the low end in x and the
    // high end in y, so x runs from 110 to 150 and y from 220 - 20 = 200 to 220.
    EXPECT_EQ(b.min, Vec2(110.f, 200.f));
    EXPECT_EQ(b.max, Vec2(150.f, 220.f));

    n->SetLocalScale({2.f, -1.f, 1.f});  // mirrored in y: the same stretch of screen, flipped
    b = rect->Bounds();
    // Width doubles to 80, so x runs from 110 to 190. The y scale of -1 turns the box over its
    // pivot, to 220 up to 240, and min stays below max.
    EXPECT_EQ(b.min, Vec2(110.f, 220.f));
    EXPECT_EQ(b.max, Vec2(190.f, 240.f));

    rect->SetPosition({0.f, 0.f});
    EXPECT_EQ(rect->Position(), Vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(n->Position().z, 5.f);
}

TEST(UIRect, ContainsIsHalfOpenSoNeighboursShareNoPoint) {
    World world;
    auto* left = world.CreateNode("l")->AddComponent<UIRect>(Vec2(10.f, 10.f), Vec2(0.f));
    auto* right = world.CreateNode("r")->AddComponent<UIRect>(Vec2(10.f, 10.f), Vec2(0.f));
    right->SetPosition({10.f, 0.f});
    struct Case {
        Vec2 p;
        bool inLeft, inRight;
    };
    // With pivot (0, 0) left covers x from 0 to 10 and right from 10 to 20. Low edges are inside
    // and high edges outside, so (10, 5) is in right alone and (5, 10) in neither.
    const Case cases[] = {
        {{0.f, 0.f}, true, false},   {{9.99f, 5.f}, true, false}, {{10.f, 5.f}, false, true},
        {{20.f, 5.f}, false, false}, {{5.f, 10.f}, false, false}, {{-0.01f, 5.f}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(left->Contains(c.p), c.inLeft) << c.p.x << "," << c.p.y;
        EXPECT_EQ(right->Contains(c.p), c.inRight) << c.p.x << "," << c.p.y;
    }
    // With no size the low and high edges coincide, so not even its own position is inside.
    auto* empty = world.CreateNode("e")->AddComponent<UIRect>(Vec2(0.f), Vec2(0.f));
    EXPECT_FALSE(empty->Contains({0.f, 0.f}));
}

TEST(UIImage, FillAmountStaysWithinZeroAndOne) {
    World world;
    auto* image = world.CreateNode("bar")->AddComponent<Image>("bar");
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.f);
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.5f, 0.f}, {1.5f, 1.f}, {0.f, 0.f}, {1.f, 1.f}};
    for (const auto& [in, out] : cases) {
        image->SetFillAmount(in);
        EXPECT_FLOAT_EQ(image->FillAmount(), out) << in;
    }
    image->SetFillAmount(0.5f);
    // NaN compares false with both limits, so a plain clamp can let it through. It has to be
    // ignored, leaving the earlier 0.5.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
}
