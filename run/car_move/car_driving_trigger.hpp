#pragma once
// The trigger that starts a parked car when a living enemy fighter reaches it; it fires once and
// switches its own node off. Player fighters, dead fighters and anything else are ignored.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class CarMoveComponent;

class CarDrivingTrigger : public engine::Component {
public:
    Roadsiege::CarMoveComponent* CarMoveComponent() const { return carMoveComponent.Get(); }
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;

private:
    engine::Ref<Roadsiege::CarMoveComponent> carMoveComponent;  // on this node or the nearest ancestor
};

}  // namespace Quarrix::Roadsiege
