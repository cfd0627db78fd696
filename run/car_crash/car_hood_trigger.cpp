#include "run/car_crash/car_hood_trigger.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarHoodTrigger> kCarHoodTriggerType{"CarHoodTrigger"};
}  // namespace
