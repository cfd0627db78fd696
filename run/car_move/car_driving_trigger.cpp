#include "run/car_move/car_driving_trigger.hpp"

#include "battle/fighter/i_fightable.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/collider.hpp"
#include "run/car_move/car_move_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarDrivingTrigger::Awake() { carMoveComponent = GetNode()->GetComponentInParent<Roadsiege::CarMoveComponent>(); }

void CarDrivingTrigger::OnTriggerEnter(engine::Collider& other) {
    // On the entering collider's own node only; one on its way out (its level is being replaced)
    // starts nothing.
    const IFightable* fighter = other.IsDestroyed() ? nullptr : other.GetNode()->GetComponent<IFightable>();
    if (!fighter || fighter->IsPlayer() || !(fighter->Hp() > 0.f)) return;
    if (Roadsiege::CarMoveComponent* mover = carMoveComponent.Get()) mover->StartMoveToRow();
    GetNode()->SetActive(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarDrivingTrigger> kCarDrivingTriggerType{"CarDrivingTrigger", [](auto& t) {
    t.template RequiresAbove<Quarrix::Roadsiege::CarMoveComponent>();
}};
}  // namespace
