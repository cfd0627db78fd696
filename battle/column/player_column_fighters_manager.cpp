#include "battle/column/player_column_fighters_manager.hpp"

#include <algorithm>

#include "battle/column/column_fighters.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"

namespace Quarrix::Roadsiege {

void PlayerColumnFightersManager::AddSpawner(PlayerColumnFighterSpawner* spawner) {
    if (!spawner) return;
    const engine::Ref<PlayerColumnFighterSpawner> ref(spawner);
    if (std::find(spawners.begin(), spawners.end(), ref) == spawners.end()) spawners.push_back(ref);
}

void PlayerColumnFightersManager::RemoveSpawner(PlayerColumnFighterSpawner* spawner) {
    const engine::Ref<PlayerColumnFighterSpawner> ref(spawner);
    spawners.erase(std::remove(spawners.begin(), spawners.end(), ref), spawners.end());
}

void PlayerColumnFightersManager::EndFighting(bool isPlayerWin) {
    isEnded = true;
    endedWithPlayerWin = isPlayerWin;
    if (ColumnFighters* f = playerFighters.Get()) f->EndGameFighting(isPlayerWin);
}

}  // namespace Quarrix::Roadsiege
