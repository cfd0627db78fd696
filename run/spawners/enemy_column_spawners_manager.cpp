#include "run/spawners/enemy_column_spawners_manager.hpp"

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "engine/core/node.hpp"

namespace Quarrix::Roadsiege {

void EnemyColumnSpawnersManager::Awake() { playerColumnFighterManager = GetComponent<PlayerColumnFightersManager>(); }

void EnemyColumnSpawnersManager::EndGameFighting(bool isPlayerWin) {
    rowIsDone = true;
    if (ColumnFighters* f = enemyFighters.Get()) f->EndGameFighting(isPlayerWin);
}

}  // namespace Quarrix::Roadsiege
