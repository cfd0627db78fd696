#include "config/enemy_spawner_config.hpp"

#include <string>

#include "battle/fighter/base_column_fighter.hpp"
#include "engine/reflect/registry.hpp"

// The types as content files name them.
namespace {
const engine::reflect::StructType<EnemySpawnStruct> kEnemySpawnStructType{"EnemySpawnStruct", [](auto& t) {
    t.Field("RowFighter", &EnemySpawnStruct::RowFighter).Required().MustBeSet().template RootCarries<Quarrix::Roadsiege::BaseColumnFighter>();
    t.Field("SpawnTime", &EnemySpawnStruct::SpawnTime).Required().AtLeast(0);
}};
const engine::reflect::RecordType<EnemyFighterSpawnerConfig> kEnemyFighterSpawnerConfigType{"EnemyFighterSpawnerConfig", [](auto& t) {
    t.Field("enemySpawnStructs", &EnemyFighterSpawnerConfig::enemySpawnStructs);
    t.OnLoaded([](EnemyFighterSpawnerConfig& r) {
        for (std::size_t i = 0; i < r.enemySpawnStructs.size(); ++i)
            if (r.enemySpawnStructs[i].SpawnTime < 0.f) return "enemySpawnStructs/" + std::to_string(i) + ": SpawnTime must not be negative";
        return std::string();
    });
}};
const engine::reflect::RecordType<EnemyFightersManagerConfig> kEnemyFightersManagerConfigType{"EnemyFightersManagerConfig", [](auto& t) {
    t.Field("configs", &EnemyFightersManagerConfig::configs);
}};
}  // namespace
