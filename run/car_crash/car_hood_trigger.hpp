#pragma once
// The ramming trigger at a driving car's front: each living enemy it meets costs the car as many hit
// points as it takes from the enemy, so the weaker side ends at exactly 0; an obstacle kills the car at
// once. The car's skin switches it on when the drive starts and off when the car dies.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class BaseHpComponent;

class CarHoodTrigger : public engine::Component {
public:
    BaseHpComponent* BaseHp() const { return baseHpComponent.Get(); }

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;

private:
    engine::Ref<BaseHpComponent> baseHpComponent;  // the car's: on this node or the nearest ancestor
};

}  // namespace Quarrix::Roadsiege
