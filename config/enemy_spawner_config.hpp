#pragma once
// The enemy lists of a level: one list per enemy spawner, each entry a fighter template and the
// active seconds to wait for it.
#include <vector>

namespace engine {
class Template;
}

struct EnemySpawnStruct {
    // Root carries a BaseColumnFighter.
    const engine::Template* RowFighter = nullptr;
    // Active seconds after the previous spawn of the same spawner (after activation, for the first).
    float SpawnTime = 0.f;
};

struct EnemyFighterSpawnerConfig {
    std::vector<EnemySpawnStruct> enemySpawnStructs;  // in spawn order

    const std::vector<EnemySpawnStruct>& EnemySpawnStructs() const { return enemySpawnStructs; }
};

// One list per enemy spawner below the level's EnemySpawnersManager, in scene-tree order.
struct EnemyFightersManagerConfig {
    std::vector<const EnemyFighterSpawnerConfig*> configs;

    const std::vector<const EnemyFighterSpawnerConfig*>& Configs() const { return configs; }
};
