#pragma once
// The interface's input: turns taps into button presses. Add it after the Input subsystem, so that
// it reads the touches of the frame it runs in.
//
// Stacking: widgets are ordered by hierarchy order (roots in order, each node before its children,
// siblings in order); later is on top. A tap goes to the topmost hit-testable widget under the
// finger: a button, or a graphic that is a raycast target, on a node with a UIRect, active in the
// live scene, with no canvas group above it that stops raycasts. The press goes to the nearest
// button on that widget's node or above it (a tap on a button's icon presses the button).
//
// A tap presses its button when the finger goes down and comes up on the same button, and that
// button can be pressed (Button::IsInteractableInHierarchy) both times. A cancelled touch presses
// nothing. A button that cannot be pressed still catches the tap, so nothing below it gets it.
// Widgets under a world-space canvas (engine/ui/canvas.hpp) are not in screen pixels and catch nothing.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {

class Button;
class Node;
class World;

class UI final : public Subsystem {
public:
    explicit UI(World& world) : world_(world) {}

    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Input); }
    void Run(Phase phase, World& world) override;

    // The topmost hit-testable widget's node at the point, or none.
    Node* WidgetAt(Vec2 screenPoint) const;
    // The button a tap at the point would go to (pressable or not), or none.
    Button* ButtonAt(Vec2 screenPoint) const;
    // True when a widget at the point would catch a tap, so the game should not treat it as a tap
    // on the scene.
    bool IsPointerOverBlockingWidget(Vec2 screenPoint) const { return WidgetAt(screenPoint) != nullptr; }
    // The screen centre of the button on the first node of that name, in hierarchy order, whose
    // button is shown: enabled, active in the live scene, with a UIRect, and not fully transparent.
    // Pressable or not: a tap there on a button that cannot be pressed shows that it presses nothing.
    std::optional<Vec2> ScreenCentreOfButton(std::string_view nodeName) const;
    // A finger went down on the button and is still on it: the press it would make on lifting (the
    // button's pressed look).
    bool IsHeldDown(const Button& button) const;
    // Taps that have pressed a button so far (a press from code, Button::Press, is not a tap): what a
    // front end plays its click for.
    std::uint64_t TapPresses() const { return tapPresses_; }

private:
    struct Pending {
        int fingerId;
        Ref<Button> button;
    };
    World& world_;
    std::vector<Pending> pending_;  // fingers that went down on a pressable button
    std::uint64_t tapPresses_ = 0;
};

}  // namespace engine
