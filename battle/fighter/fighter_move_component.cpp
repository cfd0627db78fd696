/*
 * Walks a node in a straight line and keeps its run animation in step. Init supplies the animation
 * and the configured speeds, StartMoving and StopMoving switch both walking and animation, and
 * UpdateMove takes the step and has to be called once a frame.
 */
#include "battle/fighter/fighter_move_component.hpp"

#include "battle/fighter/fighter_animation_component.hpp"
#include "config/fighter_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void FighterMoveComponent::Init(FighterAnimationComponent* animationComponent, const ::FighterMoveConfig& config) {
    fighterAnimationComponent = animationComponent;
    // Only the address is kept, so the config must outlive its use here.
    moveConfig = &config;
    if (animationComponent) animationComponent->SetMoveSpeed(config.AnimationSpeed());
    speed = config.Speed();
}

void FighterMoveComponent::StartMoving(engine::Vec3 direction) {
    isMoving = true;
    moveDirection = direction;
    if (FighterAnimationComponent* a = fighterAnimationComponent.Get()) a->EnableMoveAnimation(true);
}

void FighterMoveComponent::StopMoving() {
    isMoving = false;
    if (FighterAnimationComponent* a = fighterAnimationComponent.Get()) a->EnableMoveAnimation(false);
}

void FighterMoveComponent::UpdateMove() {
    if (!isMoving) return;
    engine::Node* node = GetNode();
    // The direction is not normalized, so its length scales the pace: speed 3 along (0, 0, 1) for
    // 0.02 s moves 0.06, and (0, 0, 2) moves 0.12.
    node->SetPosition(node->Position() + moveDirection * (speed * GetWorld().time.deltaTime));
}

void FighterMoveComponent::MultipleSpeed(float multiple) {
    if (!moveConfig) return;
    if (FighterAnimationComponent* a = fighterAnimationComponent.Get()) a->SetMoveSpeed(moveConfig->AnimationSpeed() * multiple);
    // Scaled from the config, not from the current speed: calls with 2 and then 0.5 leave half the
    // configured speed.
    speed = moveConfig->Speed() * multiple;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterMoveComponent> kFighterMoveComponentType{"FighterMoveComponent"};
}  // namespace
