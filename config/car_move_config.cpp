/*
 * Registers the two car movement records under their content names; the range on moveSpeed and
 * moveToCellSpeed shuts out zero and negative values.
 */
#include "config/car_move_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<CarMoveConfig> kCarMoveConfigType{"CarMoveConfig", [](auto& t) {
    t.Field("moveSpeed", &CarMoveConfig::moveSpeed).Range(0.01, 1000);
}};
const engine::reflect::RecordType<CarMoveToCellConfig> kCarMoveToCellConfigType{"CarMoveToCellConfig", [](auto& t) {
    t.Field("moveToCellSpeed", &CarMoveToCellConfig::moveToCellSpeed).Range(0.01, 1000)
        .Field("moveToCellPath", &CarMoveToCellConfig::moveToCellPath);
}};
}  // namespace
