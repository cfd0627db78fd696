#pragma once
// The animated pointer a tutorial step shows over a button or between two cars, and the glue that
// ties a button to its pointer.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/tween/tween_handle.hpp"

namespace engine {
class Button;
class Node;
}  // namespace engine

// Glides its node from one point to another over and over (interface world space: screen pixels).
class MoveBetweenPointsAnimation : public engine::Component {
public:
    float timeDuration = 1.f;
    engine::Vec3 firstPoint{0.f};
    engine::Vec3 secondPoint{0.f};

    void InitAnimationsPoint(engine::Vec3 first, engine::Vec3 second);
    // Starting again while a glide runs replaces it: a pointer given new points (the merge tutorial
    // following its cars) glides along one path, never two at once.
    void StartAnimation();

private:
    engine::TweenHandle glide;
};

namespace Quarrix {
namespace Roadsiege {

class UITutorialPointer : public engine::Component {
public:
    // Authored, may be absent: a few words of what to do ("Buy a car"), shown while the pointer is
    // and hidden with it. Its own node, kept still while a pointer glides.
    engine::Ref<engine::Node> caption;

    ::MoveBetweenPointsAnimation* MoveBetweenPointsAnimation() const { return animation.Get(); }
    engine::Node* Caption() const { return caption.Get(); }

    // What the tutorial step that uses the pointer wants.
    void SetShown(bool shown);
    // While a window covers the field (the new-car pop-up), the pointer keeps out of sight whatever its
    // step wants, and comes back as the window goes: a hand drawn through the window points at what
    // the player cannot reach.
    void SetVeiled(bool veiled);
    bool IsVeiled() const { return isVeiled; }

protected:
    // Every pointer starts hidden until a tutorial step shows it.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    engine::Ref<::MoveBetweenPointsAnimation> animation;
    bool isWanted = false;
    bool isVeiled = false;
};

class ButtonTutorialComponent : public engine::Component {
public:
    engine::Ref<UITutorialPointer> tutorialPointer;
    UITutorialPointer* TutorialPointer() const { return tutorialPointer.Get(); }
};

// A button a tutorial step can point at.
class ITutorialButton {
public:
    virtual ~ITutorialButton() = default;
    virtual engine::Button* Button() const = 0;
    virtual ButtonTutorialComponent* TutorialComponent() const = 0;
};

}  // namespace Roadsiege
}  // namespace Quarrix
