/*
 * Describes two separate records, driving and swoop, to the reflection registry through objects
 * built during static initialisation; no field of either is marked required.
 */
#include "config/car_move_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<CarMoveConfig> kCarMoveConfigType{"CarMoveConfig", [](auto& t) {
    t.Field("moveSpeed", &CarMoveConfig::moveSpeed);
}};
const engine::reflect::RecordType<CarMoveToCellConfig> kCarMoveToCellConfigType{"CarMoveToCellConfig", [](auto& t) {
    t.Field("moveToCellSpeed", &CarMoveToCellConfig::moveToCellSpeed)
        .Field("moveToCellPath", &CarMoveToCellConfig::moveToCellPath);
}};
}  // namespace
