#include "run/car_crash/car_obstacle.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<CarObstacle> kCarObstacleType{"CarObstacle"};
}  // namespace
