/*
 * Registers the record that sets which fighter a car's spawner produces and how its spawns are
 * timed.
 */
#include "config/fighter_spawner_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<FighterSpawnerConfig> kFighterSpawnerConfigType{"FighterSpawnerConfig", [](auto& t) {
    // Only the repeat interval has a lower bound above zero; the first delay and the jitter may
    // both be 0.
    t.Field("rowFighterPrefab", &FighterSpawnerConfig::rowFighterPrefab)
        .Field("timerToFirstSpawn", &FighterSpawnerConfig::timerToFirstSpawn).Range(0, 600)
        .Field("timeSpawnInterval", &FighterSpawnerConfig::timeSpawnInterval).Range(0.1, 600)
        .Field("randomOffset", &FighterSpawnerConfig::randomOffset).Range(0, 60);
}};
}  // namespace
