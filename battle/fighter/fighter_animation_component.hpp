#pragma once
// A fighter's side of its animation controller (on the same node): the parameters by their ids, the
// triggers fired so that only the newest is pending, and the level-end dance towards the camera.
//
// The controller is expected to have the bools "Run" and "Attack", the floats "attackSpeed" and
// "moveSpeed", and the triggers "Death", "FunnyDance" and "SadDance"; a trigger "ResetAnimation" is
// set after every reset when the controller has one (its states decide what it does).
#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Camera;
}

namespace Quarrix::Roadsiege {

class FighterAnimationComponent : public engine::Component {
public:
    static constexpr int kRunHash = engine::Animator::StringToHash("Run");
    static constexpr int kAttackHash = engine::Animator::StringToHash("Attack");
    static constexpr int kAttackSpeedHash = engine::Animator::StringToHash("attackSpeed");
    static constexpr int kMoveSpeedHash = engine::Animator::StringToHash("moveSpeed");
    static constexpr int kFunnyDanceHash = engine::Animator::StringToHash("FunnyDance");
    static constexpr int kSadDanceHash = engine::Animator::StringToHash("SadDance");
    static constexpr int kDeathTriggerHash = engine::Animator::StringToHash("Death");
    static constexpr int kResetTriggerHash = engine::Animator::StringToHash("ResetAnimation");

    engine::Animator* Animator() {
        AwakeInit();
        return animator.Get();
    }

    void EnableMoveAnimation(bool isEnable);
    void EnableAttackAnimation(bool isEnable);
    void SetAttackSpeed(float speed);
    void SetMoveSpeed(float speed);
    void EnableDeathAnimation();
    // Clears every trigger, then sets the reset trigger (when the controller has one).
    void ResetAnimations();
    // Turns the node to face the main camera horizontally, then dances: happily if isWin.
    void ActivateDance(bool isWin);

protected:
    void Awake() override;

private:
    void AwakeInit();
    void Fire(int triggerHash);

    bool isInit = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Camera> mainCamera;
    // The ids, computed once; the reset id stays 0 (matching nothing) for a controller without the
    // reset trigger, so resetting never warns about a missing parameter.
    int runAnimatorHash = 0;
    int attackAnimatorHash = 0;
    int attackSpeedHash = 0;
    int moveSpeedHash = 0;
    int resetAnimatorHash = 0;
    int funnyDanceHash = 0;
    int sadDanceHash = 0;
    int deathTriggerHash = 0;
};

}  // namespace Quarrix::Roadsiege
