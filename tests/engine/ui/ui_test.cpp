/*
 * Checks how touches become button presses, from the finger going down to the listener being
 * called, and how stacking, hiding and canvas groups change the outcome. The fixture feeds
 * scripted touches to the Input subsystem, which is added before UI; a touch event takes effect
 * when the world is stepped, so the helpers pair each event with one step. Buttons made by the
 * fixture append their names to a shared list, which tests compare with the presses they expect.
 * The canvas group functions are also tested directly on a bare node tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui.hpp"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;

// A portrait screen with a canvas root at the origin; widgets are placed in screen pixels.
class UITest : public ::testing::Test {
protected:
    UITest() {
        world.AddSubsystem<Input>().SetSource(&touches);
        ui = &world.AddSubsystem<UI>(world);
        canvas = world.CreateNode("canvas");
    }

    // Without a parent the widget goes under the canvas root. The centre is a screen position even
    // when a parent is given, so nested widgets need no offset arithmetic.
    Node* Widget(const std::string& name, Node* parent, Vec2 centre, Vec2 size = {100.f, 100.f}) {
        Node* n = world.CreateNode(name, parent ? parent : canvas);
        n->AddComponent<UIRect>(size)->SetPosition(centre);
        return n;
    }
    // A button that records its presses by name.
    Button* MakeButton(const std::string& name, Vec2 centre, Node* parent = nullptr, Vec2 size = {100.f, 100.f}) {
        Node* n = Widget(name, parent, centre, size);
        n->AddComponent<Image>("button");
        auto* b = n->AddComponent<Button>();
        b->AddListener([this, name] { presses.push_back(name); });
        return b;
    }
    // Steps once so that the UI handles the finger going down before anything else happens. A test
    // that needs two events in the same frame calls touches directly instead.
    void Down(Vec2 p, int finger = 0) {
        touches.Begin(finger, p);
        world.Step(kDt);
    }
    void Up(Vec2 p, int finger = 0) {
        touches.End(finger, p);
        world.Step(kDt);
    }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }

    World world;
    ScriptedTouchSource touches;
    UI* ui = nullptr;
    Node* canvas = nullptr;
    std::vector<std::string> presses;
};
}  // namespace

TEST_F(UITest, TapThatBeginsAndEndsOnAButtonPressesItOnceOnRelease) {
    MakeButton("buy", {360.f, 200.f});
    Down({350.f, 210.f});
    EXPECT_TRUE(presses.empty());
    // The button covers 310 to 410 by 150 to 250, so this small drag stays inside it and must
    // neither press early nor spoil the tap.
    touches.Move(0, {370.f, 190.f});
    world.Step(kDt);
    EXPECT_TRUE(presses.empty());
    Up({370.f, 190.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"buy"}));
    // Idle frames after the release must not repeat the press.
    world.Run(3, kDt);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(UITest, TapThatEndsElsewherePressesNothing) {
    MakeButton("a", {100.f, 100.f});
    MakeButton("b", {300.f, 100.f});
    struct Case {
        const char* what;
        Vec2 down, up;
    };
    const Case cases[] = {
        {"from one button to another", {100.f, 100.f}, {300.f, 100.f}},
        {"from a button to empty screen", {100.f, 100.f}, {600.f, 900.f}},
        {"from empty screen onto a button", {600.f, 900.f}, {300.f, 100.f}},
    };
    for (const Case& c : cases) {
        Down(c.down);
        Up(c.up);
        EXPECT_TRUE(presses.empty()) << c.what;
    }
    // Coming back onto the first button before lifting still counts.
    Down({100.f, 100.f});
    // The finger is over "b" for a whole frame. Only where it went down and where it lifts decide
    // the press, so "a" gets it and "b" does not.
    touches.Move(0, {300.f, 100.f});
    world.Step(kDt);
    Up({110.f, 90.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"a"}));
}

TEST_F(UITest, CancelledTouchPressesNothing) {
    MakeButton("a", {100.f, 100.f});
    Down({100.f, 100.f});
    touches.Cancel(0);
    world.Step(kDt);
    // A second step makes sure the press is not merely one frame late.
    world.Step(kDt);
    EXPECT_TRUE(presses.empty());
}

TEST_F(UITest, TopmostWidgetUnderTheFingerTakesTheTap) {
    // Later in hierarchy order is on top: a later sibling, and a child over its parent.
    MakeButton("under", {200.f, 200.f}, nullptr, {200.f, 200.f});
    MakeButton("over", {250.f, 250.f});
    Button* panel = MakeButton("panel", {500.f, 500.f}, nullptr, {200.f, 200.f});
    MakeButton("child", {500.f, 500.f}, panel->GetNode(), {50.f, 50.f});

    // "under" covers 100 to 300 and "over" 200 to 300 on both axes, so (260, 260) hits both and
    // the later one wins, while (150, 150) hits "under" alone. "child" covers 475 to 525 inside
    // "panel", so (430, 430) is left to "panel".
    Tap({260.f, 260.f});
    Tap({150.f, 150.f});
    Tap({500.f, 500.f});
    Tap({430.f, 430.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"over", "under", "child", "panel"}));
}

TEST_F(UITest, PictureOverAButtonBlocksItButALabelOrIconOfTheButtonDoesNot) {
    Button* button = MakeButton("fight", {360.f, 300.f}, nullptr, {300.f, 100.f});
    // The button's own label and icon: a tap on them presses the button.
    Widget("label", button->GetNode(), {300.f, 300.f}, {80.f, 40.f})->AddComponent<Text>("FIGHT");
    Widget("icon", button->GetNode(), {450.f, 300.f}, {40.f, 40.f})->AddComponent<Image>("sword");
    // Another panel's picture drawn over the right end of the button catches taps there.
    Widget("cover", nullptr, {500.f, 300.f}, {40.f, 200.f})->AddComponent<Image>("cover");
    // A picture that is not a raycast target lets them through.
    Widget("glow", nullptr, {250.f, 300.f}, {40.f, 200.f})->AddComponent<Image>("glow")->raycastTarget = false;

    // The button spans x from 210 to 510. The taps land on its label (260 to 340), its icon (430
    // to 470) and the glow (230 to 270), and each presses it. The icon is an image too, but as a
    // child of the button it passes the tap to it.
    Tap({300.f, 300.f});
    Tap({450.f, 300.f});
    Tap({250.f, 300.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"fight", "fight", "fight"}));
    // The cover spans 480 to 520, so x = 500 is still within the button but under a picture that
    // does not belong to it.
    Tap({500.f, 300.f});
    EXPECT_EQ(presses.size(), 3u);
    EXPECT_TRUE(ui->IsPointerOverBlockingWidget({500.f, 300.f}));
    EXPECT_EQ(ui->ButtonAt({500.f, 300.f}), nullptr);
    EXPECT_EQ(ui->ButtonAt({450.f, 300.f}), button);
}

TEST_F(UITest, BlockingWidgetsAreTheHitTestableOnes) {
    MakeButton("button", {100.f, 100.f});
    Widget("picture", nullptr, {300.f, 100.f})->AddComponent<Image>();
    Widget("label", nullptr, {500.f, 100.f})->AddComponent<Text>("money");
    Widget("bare", nullptr, {100.f, 300.f});  // a rectangle alone is layout, not a widget
    Widget("hidden", nullptr, {300.f, 300.f})->AddComponent<Image>()->GetNode()->SetActive(false);
    // Its node sits at the origin, where (0, 0) is checked below: an image without a rectangle has
    // no area to hit.
    world.CreateNode("norect")->AddComponent<Image>();

    struct Case {
        Vec2 p;
        bool blocks;
    };
    const Case cases[] = {{{100.f, 100.f}, true}, {{300.f, 100.f}, true},  {{500.f, 100.f}, false},
                          {{100.f, 300.f}, false}, {{300.f, 300.f}, false}, {{0.f, 0.f}, false}};
    for (const Case& c : cases) EXPECT_EQ(ui->IsPointerOverBlockingWidget(c.p), c.blocks) << c.p.x << "," << c.p.y;
}

TEST_F(UITest, ButtonThatCannotBePressedStillCatchesTheTap) {
    MakeButton("under", {200.f, 200.f}, nullptr, {200.f, 200.f});
    Button* over = MakeButton("over", {200.f, 200.f});
    over->interactable = false;
    // "under" lies beneath this point too and could be pressed, so an empty list shows that the
    // tap stops at the disabled button instead of falling through.
    Tap({200.f, 200.f});
    EXPECT_TRUE(presses.empty());
    over->interactable = true;
    Tap({200.f, 200.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"over"}));
}

TEST_F(UITest, ButtonMustBePressableWhenTheFingerGoesDownAndWhenItComesUp) {
    Button* b = MakeButton("b", {200.f, 200.f});
    Down({200.f, 200.f});
    // The first tap starts on a pressable button and ends on a locked one; the second does the
    // reverse. Neither counts, so the state has to be checked at both ends of a tap.
    b->interactable = false;
    Up({200.f, 200.f});
    Down({200.f, 200.f});
    b->interactable = true;
    Up({200.f, 200.f});
    EXPECT_TRUE(presses.empty());
    Tap({200.f, 200.f});
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(UITest, HiddenOrDestroyedButtonIsNotPressed) {
    Button* b = MakeButton("b", {200.f, 200.f});
    Node* screen = world.CreateNode("screen", canvas);
    Button* inScreen = MakeButton("inScreen", {500.f, 200.f}, screen);

    screen->SetActive(false);
    Tap({500.f, 200.f});
    // Three ways to hide a button are tried in turn: an inactive ancestor, its own inactive node,
    // and a disabled component. The node is made active again before the last, so that the
    // component alone is what stops the tap.
    b->GetNode()->SetActive(false);
    Tap({200.f, 200.f});
    b->GetNode()->SetActive(true);
    b->SetEnabled(false);
    Tap({200.f, 200.f});
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(inScreen->IsInteractableInHierarchy());

    // Hidden or destroyed while the finger is down.
    b->SetEnabled(true);
    screen->SetActive(true);
    Down({500.f, 200.f});
    // No step in between: the screen is already hidden when the UI handles the release.
    screen->SetActive(false);
    Up({500.f, 200.f});
    screen->SetActive(true);
    Down({200.f, 200.f});
    world.Destroy(b->GetNode());
    // Lets the destruction take effect while the finger is still held, so the release comes after
    // the button is gone. From here on b must not be used.
    world.Step(kDt);
    Up({200.f, 200.f});
    EXPECT_TRUE(presses.empty());
}

TEST_F(UITest, TwoFingersTapTwoButtonsIndependently) {
    MakeButton("left", {100.f, 100.f});
    MakeButton("right", {600.f, 100.f});
    touches.Begin(1, {100.f, 100.f});
    touches.Begin(2, {600.f, 100.f});
    world.Step(kDt);
    touches.End(2, {600.f, 100.f});
    world.Step(kDt);
    // It lifts over "right" but began on "left", so it presses neither. Finger 2 has already
    // finished its own tap, which shows that each finger keeps its own starting button.
    touches.End(1, {600.f, 100.f});  // finger 1 slid off its button
    world.Step(kDt);
    EXPECT_EQ(presses, (std::vector<std::string>{"right"}));
}

TEST_F(UITest, ListenerThatHidesItsScreenOnPressDoesNotBreakTheTap) {
    Node* screen = world.CreateNode("screen", canvas);
    Button* b = MakeButton("close", {200.f, 200.f}, screen);
    // Runs after the recording listener that MakeButton added, so the name is logged first and the
    // screen is then hidden while the press is still in progress.
    b->AddListener([&] { screen->SetActive(false); });
    Tap({200.f, 200.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(screen->ActiveSelf());
}

// --- canvas groups ---------------------------------------------------------------------------

TEST(UICanvasGroup, NestedGroupsMultiplyAlphaAndAndTheirFlags) {
    World world;
    Node* outer = world.CreateNode("outer");
    Node* inner = world.CreateNode("inner", outer);
    Node* leaf = world.CreateNode("leaf", inner);
    auto* go = outer->AddComponent<CanvasGroup>();
    auto* gi = inner->AddComponent<CanvasGroup>();

    go->alpha = 0.5f;
    gi->alpha = 0.4f;
    // 0.5 * 0.4 from both groups above the leaf. The outer node counts its own group but not the
    // one below it, which leaves 0.5.
    EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.2f);
    EXPECT_FLOAT_EQ(EffectiveAlpha(*outer), 0.5f);
    gi->alpha = 3.f;  // an overshooting tween counts as fully opaque
    // The inner 3 is limited to 1 before multiplying, 0.5 * 1; unlimited it would give 1.5.
    EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.5f);

    struct Case {
        bool outerFlag, innerFlag, expected;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        go->interactable = c.outerFlag;
        gi->interactable = c.innerFlag;
        go->blocksRaycasts = c.innerFlag;  // crossed over, so each flag is checked on its own
        gi->blocksRaycasts = c.outerFlag;
        EXPECT_EQ(GroupsInteractable(*leaf), c.expected);
        EXPECT_EQ(GroupsBlockRaycasts(*leaf), c.expected);
    }

    go->interactable = false;
    gi->interactable = true;
    go->SetEnabled(false);  // a disabled group has no say
    EXPECT_TRUE(GroupsInteractable(*leaf));
    // The outer 0.5 drops out with its group, and the inner alpha, still 3, counts as 1.
    EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 1.f);
}

TEST_F(UITest, GroupThatIsNotInteractableStopsPressesButStillBlocks) {
    MakeButton("behind", {200.f, 200.f}, nullptr, {300.f, 300.f});
    Node* outer = world.CreateNode("outer", canvas);
    Node* inner = world.CreateNode("inner", outer);
    auto* go = outer->AddComponent<CanvasGroup>();
    auto* gi = inner->AddComponent<CanvasGroup>();
    Button* b = MakeButton("front", {200.f, 200.f}, inner);

    // The outer and the inner group are locked in turn, because either one is enough to stop the
    // press. "behind" covers 50 to 350 and would appear in the list if the locked button let the
    // tap through.
    go->interactable = false;
    Tap({200.f, 200.f});
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(b->IsInteractableInHierarchy());

    go->interactable = true;
    gi->interactable = false;
    Tap({200.f, 200.f});
    EXPECT_TRUE(presses.empty());

    gi->interactable = true;
    Tap({200.f, 200.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"front"}));
}

TEST_F(UITest, GroupThatDoesNotBlockRaycastsLetsTapsThroughItsWholeSubtree) {
    MakeButton("behind", {200.f, 200.f}, nullptr, {300.f, 300.f});
    Node* outer = world.CreateNode("outer", canvas);
    Widget("backdrop", outer, {360.f, 640.f}, {720.f, 1280.f})->AddComponent<Image>();
    Node* inner = world.CreateNode("inner", outer);
    auto* go = outer->AddComponent<CanvasGroup>();
    inner->AddComponent<CanvasGroup>();
    MakeButton("front", {200.f, 200.f}, inner);

    // The inner group keeps its own flag on, so this also shows that an inner group cannot undo
    // what an outer one switched off.
    go->blocksRaycasts = false;  // a hidden panel: input passes to what is behind
    Tap({200.f, 200.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"behind"}));
    EXPECT_TRUE(ui->IsPointerOverBlockingWidget({200.f, 200.f}));  // "behind" is still there
    // Only the backdrop reaches this point, as "behind" ends at 350. With its group letting input
    // through, nothing blocks here.
    EXPECT_FALSE(ui->IsPointerOverBlockingWidget({600.f, 1000.f}));

    go->blocksRaycasts = true;
    Tap({200.f, 200.f});
    EXPECT_EQ(presses, (std::vector<std::string>{"behind", "front"}));
    EXPECT_TRUE(ui->IsPointerOverBlockingWidget({600.f, 1000.f}));  // the backdrop
}

// --- finding buttons for the runner ----------------------------------------------------------

TEST_F(UITest, ScreenCentreOfButtonFindsOnlyShownButtons) {
    Node* hiddenScreen = world.CreateNode("hidden", canvas);
    // Shares its name with the button below and comes first in the tree, so a search that stopped
    // at the first match would return the hidden one's centre.
    MakeButton("Next", {100.f, 100.f}, hiddenScreen);
    hiddenScreen->SetActive(false);
    MakeButton("Next", {400.f, 700.f});

    auto centre = ui->ScreenCentreOfButton("Next");
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Vec2(400.f, 700.f));
    Tap(*centre);
    EXPECT_EQ(presses, (std::vector<std::string>{"Next"}));

    Node* faded = world.CreateNode("faded", canvas);
    // The node stays active; an alpha of 0 from a group is enough for a button to count as not
    // shown.
    faded->AddComponent<CanvasGroup>()->alpha = 0.f;
    MakeButton("Ghost", {300.f, 300.f}, faded);
    Widget("NotAButton", nullptr, {50.f, 50.f})->AddComponent<Image>();
    Button* off = MakeButton("Off", {600.f, 600.f});
    off->SetEnabled(false);
    for (const char* name : {"Ghost", "NotAButton", "Off", "Missing", ""}) EXPECT_FALSE(ui->ScreenCentreOfButton(name).has_value()) << name;

    // A button that is shown but not interactable is still found: a tap on it shows it does nothing.
    Button* locked = MakeButton("Locked", {200.f, 1000.f});
    locked->interactable = false;
    EXPECT_TRUE(ui->ScreenCentreOfButton("Locked").has_value());
}

TEST_F(UITest, WithoutTheInputSubsystemTheInterfaceDoesNothing) {
    World bare;
    UI& lone = bare.AddSubsystem<UI>(bare);
    Node* n = bare.CreateNode("b");
    n->AddComponent<UIRect>()->SetPosition({50.f, 50.f});
    n->AddComponent<Button>();
    // The step must get through without an Input subsystem to read from. Hit testing takes its
    // point as an argument, so ButtonAt still works.
    bare.Step(kDt);
    EXPECT_NE(lone.ButtonAt({50.f, 50.f}), nullptr);
}
