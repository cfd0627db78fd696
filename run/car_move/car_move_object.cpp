#include "run/car_move/car_move_object.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarMoveObject> kCarMoveObjectType{"CarMoveObject"};
}  // namespace
