#include "run/spawners/enemy_column_spawners_manager.hpp"

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void EnemyColumnSpawnersManager::Awake() { playerColumnFighterManager = GetComponent<PlayerColumnFightersManager>(); }

void EnemyColumnSpawnersManager::EndGameFighting(bool isPlayerWin) {
    rowIsDone = true;
    if (ColumnFighters* f = enemyFighters.Get()) f->EndGameFighting(isPlayerWin);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemyColumnSpawnersManager> kEnemyColumnSpawnersManagerType{"EnemyColumnSpawnersManager", [](auto& t) {
    t.Field("enemyFighters", &Quarrix::Roadsiege::EnemyColumnSpawnersManager::enemyFighters).Required();
}};
}  // namespace
