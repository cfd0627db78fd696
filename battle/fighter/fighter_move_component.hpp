#pragma once
// Walks a fighter's node straight along its direction, at its kind's speed times the current
// multiplier. No steering and no physics: the fighter's ray is the only thing that stops it.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

struct FighterMoveConfig;

namespace Quarrix::Roadsiege {

class FighterAnimationComponent;

class FighterMoveComponent : public engine::Component {
public:
    void Init(FighterAnimationComponent* animationComponent, const ::FighterMoveConfig& config);
    void StartMoving(engine::Vec3 direction);
    void StopMoving();
    // One frame of walking, while walking is on.
    void UpdateMove();
    // Speed and run playback become the configured ones times multiple (never compounding).
    void MultipleSpeed(float multiple);

    bool IsMoving() const { return isMoving; }
    float Speed() const { return speed; }
    const engine::Vec3& MoveDirection() const { return moveDirection; }

private:
    const ::FighterMoveConfig* moveConfig = nullptr;
    engine::Ref<FighterAnimationComponent> fighterAnimationComponent;
    bool isMoving = false;
    engine::Vec3 moveDirection{0.f};
    float speed = 0.f;
};

}  // namespace Quarrix::Roadsiege
