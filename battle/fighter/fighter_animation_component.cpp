/*
 * Drives a fighter's animator by parameter id: callers switch running and attacking on or off,
 * scale their playback, and fire triggers for death, reset and the level-end dances. The setters
 * and Fire reach the animator through Animator(), which runs the one-time AwakeInit before handing
 * it out. With no animator these calls do nothing, though ActivateDance still turns the node.
 */
#include "battle/fighter/fighter_animation_component.hpp"

#include "core/util/animator_helper.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/camera.hpp"

namespace Quarrix::Roadsiege {

void FighterAnimationComponent::Awake() { AwakeInit(); }

void FighterAnimationComponent::AwakeInit() {
    if (isInit) return;
    isInit = true;
    animator = GetNode()->GetComponent<engine::Animator>();
    runAnimatorHash = kRunHash;
    attackAnimatorHash = kAttackHash;
    attackSpeedHash = kAttackSpeedHash;
    moveSpeedHash = kMoveSpeedHash;
    funnyDanceHash = kFunnyDanceHash;
    sadDanceHash = kSadDanceHash;
    deathTriggerHash = kDeathTriggerHash;
    const engine::AnimatorController* controller = animator ? animator->Controller() : nullptr;
    // A negative index means the controller lacks the parameter; index 0 is a real one, hence the
    // test for >= 0.
    resetAnimatorHash = controller && controller->ParameterIndex(kResetTriggerHash) >= 0 ? kResetTriggerHash : 0;
    mainCamera = engine::Camera::Main(GetWorld());
    if (!animator) GetWorld().LogOnce(engine::LogLevel::Error, "FighterAnimationComponent on '" + GetNode()->Name() + "': no Animator on its node; the fighter does not animate");
}

void FighterAnimationComponent::EnableMoveAnimation(bool isEnable) {
    if (engine::Animator* a = Animator()) a->SetBool(runAnimatorHash, isEnable);
}

void FighterAnimationComponent::EnableAttackAnimation(bool isEnable) {
    if (engine::Animator* a = Animator()) a->SetBool(attackAnimatorHash, isEnable);
}

void FighterAnimationComponent::SetAttackSpeed(float speed) {
    if (engine::Animator* a = Animator()) a->SetFloat(attackSpeedHash, speed);
}

void FighterAnimationComponent::SetMoveSpeed(float speed) {
    if (engine::Animator* a = Animator()) a->SetFloat(moveSpeedHash, speed);
}

void FighterAnimationComponent::Fire(int triggerHash) {
    if (engine::Animator* a = Animator()) AnimatorHelper::SetAnimTrigger(triggerHash, *a);
}

void FighterAnimationComponent::EnableDeathAnimation() { Fire(deathTriggerHash); }

void FighterAnimationComponent::ResetAnimations() { Fire(resetAnimatorHash); }

void FighterAnimationComponent::ActivateDance(bool isWin) {
    // Must come first: the camera is read below, and the dance id is read as Fire's argument,
    // before Fire itself gets to Animator().
    AwakeInit();
    // A camera enabled after this fighter was made is looked for again.
    if (!mainCamera) mainCamera = engine::Camera::Main(GetWorld());
    engine::Node* node = GetNode();
    if (const engine::Camera* camera = mainCamera.Get()) {
        const engine::Vec3 toCamera = camera->GetNode()->Position() - node->Position();
        // A camera standing on the node gives no direction to look in, so the node then keeps its
        // heading and only dances.
        if (glm::length(toCamera) > 1e-6f) {
            // Only the yaw is taken, so the fighter stays as upright as it was. With the camera 3
            // to the side, 4 ahead and 10 up, the heading follows the 3 and the 4; the 10 would
            // only tilt the body, and that pitch is dropped.
            const float yaw = engine::EulerFromQuat(engine::LookRotation(toCamera)).y;
            engine::Vec3 euler = node->EulerAngles();
            euler.y = yaw;
            node->SetEulerAngles(euler);
        }
    }
    Fire(isWin ? funnyDanceHash : sadDanceHash);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterAnimationComponent> kFighterAnimationComponentType{"FighterAnimationComponent", [](auto& t) {
    t.template Requires<engine::Animator>();
}};
}  // namespace
