/*
 * Describes the enemy lists to the reflection registry, from the manager's list of spawner configs
 * down to the single spawn entry.
 */
#include "config/enemy_spawner_config.hpp"

#include <string>

#include "battle/fighter/base_column_fighter.hpp"
#include "engine/reflect/registry.hpp"

// The types as content files name them.
namespace {
const engine::reflect::StructType<EnemySpawnStruct> kEnemySpawnStructType{"EnemySpawnStruct", [](auto& t) {
    // The template keyword is needed because t has a dependent type here; without it the < would
    // parse as less-than.
    t.Field("RowFighter", &EnemySpawnStruct::RowFighter).Required().MustBeSet().template RootCarries<Quarrix::Roadsiege::BaseColumnFighter>();
    // Waits add up: entries of 5, 3 and 3 fall due 5, 8 and 11 active seconds after activation.
    t.Field("SpawnTime", &EnemySpawnStruct::SpawnTime).Required().Range(0, 3600);
}};
const engine::reflect::RecordType<EnemyFighterSpawnerConfig> kEnemyFighterSpawnerConfigType{"EnemyFighterSpawnerConfig", [](auto& t) {
    t.Field("enemySpawnStructs", &EnemyFighterSpawnerConfig::enemySpawnStructs);
}};
const engine::reflect::RecordType<EnemyFightersManagerConfig> kEnemyFightersManagerConfigType{"EnemyFightersManagerConfig", [](auto& t) {
    t.Field("configs", &EnemyFightersManagerConfig::configs);
}};
}  // namespace
