#include "run/car_move/car_driving_trigger.hpp"

#include "engine/core/node.hpp"
#include "run/car_move/car_move_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarDrivingTrigger::Awake() { carMoveComponent = GetNode()->GetComponentInParent<Roadsiege::CarMoveComponent>(); }

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarDrivingTrigger> kCarDrivingTriggerType{"CarDrivingTrigger"};
}  // namespace
