/*
 * Loops a pointer's glide between two points and decides whether the pointer is visible. Each
 * finished glide starts the next through its completion callback, so one StartAnimation call keeps
 * the motion going. Visibility comes from two independent flags that meet in Apply, and the
 * resulting activation of the node carries the caption along through OnEnable and OnDisable.
 */
#include "core/ui_base/tutorial_pointer.hpp"

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/reflect/registry.hpp"

// Only stores the points; StartAnimation reads them at the start of each pass.
void MoveBetweenPointsAnimation::InitAnimationsPoint(engine::Vec3 first, engine::Vec3 second) {
    firstPoint = first;
    secondPoint = second;
}

void MoveBetweenPointsAnimation::StartAnimation() {
    engine::Node* node = GetNode();
    // Must come before the jump to firstPoint, or the old glide could go on moving the node and
    // start a second loop when it completes.
    glide.Kill();
    node->SetPosition(firstPoint);
    engine::Ref<MoveBetweenPointsAnimation> self(this);
    // The loop goes on while the pointer is hidden; it dies with the node.
    glide = GetWorld().Require<engine::Tweens>().MoveTo(node, secondPoint, timeDuration);
    glide.OnComplete([self] {
        if (self) self->StartAnimation();
    });
}

namespace Quarrix::Roadsiege {

void UITutorialPointer::Awake() {
    // If SetShown(true) is what first activates the node, isWanted is already true here and the
    // pointer stays visible; otherwise the default false hides it.
    Apply();
    animation = GetNode()->GetComponent<::MoveBetweenPointsAnimation>();
}

void UITutorialPointer::OnEnable() {
    if (engine::Node* c = caption.Get()) c->SetActive(true);
}

void UITutorialPointer::OnDisable() {
    if (engine::Node* c = caption.Get()) c->SetActive(false);
}

void UITutorialPointer::SetShown(bool shown) {
    isWanted = shown;
    Apply();
}

void UITutorialPointer::SetVeiled(bool veiled) {
    isVeiled = veiled;
    Apply();
}

// SetShown(true) under a veil changes nothing visible, but the wish is kept, so SetVeiled(false)
// then shows the pointer.
void UITutorialPointer::Apply() { GetNode()->SetActive(isWanted && !isVeiled); }

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<MoveBetweenPointsAnimation> kMoveBetweenPointsAnimationType{"MoveBetweenPointsAnimation", [](auto& t) {
    t.Field("timeDuration", &MoveBetweenPointsAnimation::timeDuration).Range(0.01, 60)
        .Field("firstPoint", &MoveBetweenPointsAnimation::firstPoint)
        .Field("secondPoint", &MoveBetweenPointsAnimation::secondPoint);
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::UITutorialPointer> kUITutorialPointerType{"UITutorialPointer", [](auto& t) {
    t.Field("caption", &Quarrix::Roadsiege::UITutorialPointer::caption);
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::ButtonTutorialComponent> kButtonTutorialComponentType{"ButtonTutorialComponent", [](auto& t) {
    t.Field("tutorialPointer", &Quarrix::Roadsiege::ButtonTutorialComponent::tutorialPointer);
}};
}  // namespace
