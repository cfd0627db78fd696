/*
 * Registers the spawner record; no field is marked required, so the fighter template may be null,
 * while the three timings start from the struct's own values.
 */
#include "config/fighter_spawner_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<FighterSpawnerConfig> kFighterSpawnerConfigType{"FighterSpawnerConfig", [](auto& t) {
    t.Field("rowFighterPrefab", &FighterSpawnerConfig::rowFighterPrefab)
        .Field("timerToFirstSpawn", &FighterSpawnerConfig::timerToFirstSpawn)
        .Field("timeSpawnInterval", &FighterSpawnerConfig::timeSpawnInterval)
        .Field("randomOffset", &FighterSpawnerConfig::randomOffset);
}};
}  // namespace
