/*
 * Registers the record for the money display shown at a death; its template is required and its
 * lifetime limited to 0 to 60 seconds.
 */
#include "config/money_spawner_canvas_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<MoneySpawnerCanvasConfig> kMoneySpawnerCanvasConfigType{"MoneySpawnerCanvasConfig", [](auto& t) {
    t.Field("moneySpawner", &MoneySpawnerCanvasConfig::moneySpawner).Required()
        .Field("destroyTime", &MoneySpawnerCanvasConfig::destroyTime).Range(0, 60);
}};
}  // namespace
