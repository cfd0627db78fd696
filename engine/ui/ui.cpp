/*
 * Hit-tests screen points against the live node tree and turns a finger's down and up into a
 * button press. WidgetAt finds the topmost widget, ButtonAt climbs from it to a button, and Run
 * uses ButtonAt at both ends of a touch. Between the two, pending_ remembers which button each
 * finger went down on; IsHeldDown reads the same list for the pressed look. The search by name is
 * separate: it looks for a button's node, not for what lies on top.
 */
#include "engine/ui/ui.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"

namespace engine {
namespace {

// Depth first in hierarchy order, so the last hit found is the topmost.
void FindTopmost(Node& n, Vec2 p, Node*& top) {
    // An inactive node ends the walk for its whole subtree, as do the two returns in the loop
    // below.
    if (!n.ActiveInHierarchy()) return;
    const UIRect* rect = nullptr;
    bool target = false;
    for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
        Component* c = n.ComponentAt(i);
        if (auto* g = CachedCast<CanvasGroup>(c)) {
            if (g->Enabled() && !g->blocksRaycasts) return;  // the whole subtree lets taps through
        } else if (auto* cv = CachedCast<Canvas>(c)) {
            if (cv->Enabled() && cv->renderMode == CanvasRenderMode::WorldSpace) return;  // not in screen pixels
        } else if (auto* r = CachedCast<UIRect>(c)) {
            // The first active rect counts; further ones on the node are ignored.
            if (!rect && r->IsActiveAndEnabled()) rect = r;
        } else if (auto* b = CachedCast<Button>(c)) {
            target = target || b->IsActiveAndEnabled();
        } else if (auto* gr = CachedCast<Graphic>(c)) {
            target = target || (gr->IsActiveAndEnabled() && gr->raycastTarget);
        }
    }
    // Tested after the loop, so a canvas group listed after the button still blocks it. The
    // children are visited even when the point is outside this node's rect, so a child that sticks
    // out can be hit. With the point over a panel and its icon, top is first the panel, then the
    // icon.
    if (target && rect && rect->Contains(p)) top = &n;
    for (std::size_t i = 0; i < n.ChildCount(); ++i) FindTopmost(*n.Child(i), p, top);
}

Button* ShownButton(const Node& n) {
    for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
        auto* b = CachedCast<Button>(n.ComponentAt(i));
        if (b && b->IsActiveAndEnabled()) return b;
    }
    return nullptr;
}

Node* FindShownButtonNode(Node& n, std::string_view name) {
    if (!n.ActiveInHierarchy()) return nullptr;
    if (auto* cv = n.GetComponent<Canvas>(); cv && cv->Enabled() && cv->renderMode == CanvasRenderMode::WorldSpace) return nullptr;
    // A hidden node of the right name does not end the search: its children and later siblings are
    // still tried. The UIRect test is also what lets ScreenCentreOfButton use the rect without a
    // null check.
    if (n.Name() == name && ShownButton(n) && n.GetComponent<UIRect>() && EffectiveAlpha(n) > 0.f) return &n;
    for (std::size_t i = 0; i < n.ChildCount(); ++i)
        if (Node* found = FindShownButtonNode(*n.Child(i), name)) return found;
    return nullptr;
}

}  // namespace

Node* UI::WidgetAt(Vec2 screenPoint) const {
    Node* top = nullptr;
    for (std::size_t i = 0; i < world_.RootCount(); ++i) FindTopmost(*world_.Root(i), screenPoint, top);
    return top;
}

Button* UI::ButtonAt(Vec2 screenPoint) const {
    // The climb starts at the topmost widget, so a raycast target with no button on or above it
    // gives null even when a button lies underneath.
    for (const Node* n = WidgetAt(screenPoint); n; n = n->Parent())
        if (Button* b = ShownButton(*n)) return b;
    return nullptr;
}

std::optional<Vec2> UI::ScreenCentreOfButton(std::string_view nodeName) const {
    for (std::size_t i = 0; i < world_.RootCount(); ++i) {
        if (Node* n = FindShownButtonNode(*world_.Root(i), nodeName)) return n->GetComponent<UIRect>()->Centre();
    }
    return std::nullopt;
}

bool UI::IsHeldDown(const Button& button) const {
    const Input* input = world_.GetSubsystem<Input>();
    if (!input) return false;
    for (const Pending& p : pending_) {
        // A finger that slides off keeps its entry until it lifts, so sliding back makes the
        // button look held again.
        if (p.button.Get() != &button) continue;
        for (const Touch& t : input->Touches())
            if (t.fingerId == p.fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled && ButtonAt(t.position) == &button)
                return true;
    }
    return false;
}

void UI::Run(Phase, World& world) {
    const Input* input = world.GetSubsystem<Input>();
    if (!input) return;
    // Listeners may change the scene; every touch is tested against the scene as it is by then.
    for (std::size_t t = 0; t < input->Touches().size(); ++t) {
        // Copied, because a listener called by Press may change what the loop's next step reads.
        const Touch touch = input->Touches()[t];
        auto pending = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.fingerId == touch.fingerId; });
        switch (touch.phase) {
            case TouchPhase::Began: {
                Button* b = ButtonAt(touch.position);
                // Dropping the finger's old entry before adding a new one keeps at most one entry
                // per finger.
                if (pending != pending_.end()) pending_.erase(pending);
                if (b && b->IsInteractableInHierarchy()) pending_.push_back({touch.fingerId, Ref<Button>(b)});
                break;
            }
            case TouchPhase::Ended: {
                if (pending == pending_.end()) break;
                // Read before the erase, which invalidates the iterator. The entry is gone before
                // Press runs, so listeners see the finger as no longer pending.
                Button* down = pending->button.Get();
                pending_.erase(pending);
                if (down && ButtonAt(touch.position) == down && down->IsInteractableInHierarchy()) {
                    // Counted before Press, so a listener that reads TapPresses already sees this
                    // tap.
                    ++tapPresses_;
                    down->Press();
                }
                break;
            }
            case TouchPhase::Cancelled:
                if (pending != pending_.end()) pending_.erase(pending);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: break;
        }
    }
}

}  // namespace engine
