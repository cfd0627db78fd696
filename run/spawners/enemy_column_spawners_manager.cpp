/*
 * Counts the enemies a column still has to lose and connects its spawners to the enemy list.
 * Listing a spawner adds its unsent enemies to the count, its SpawnFighter event puts new fighters
 * into the list, and the list's RemoveFighterAction lowers the count until the player side is told
 * at 0.
 */
#include "run/spawners/enemy_column_spawners_manager.hpp"

#include <algorithm>

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "engine/core/node.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void EnemyColumnSpawnersManager::Awake() { playerColumnFighterManager = GetComponent<PlayerColumnFightersManager>(); }

void EnemyColumnSpawnersManager::OnEnable() {
    if (ColumnFighters* list = enemyFighters.Get()) {
        list->RemoveFighterAction.Add(this, &EnemyColumnSpawnersManager::OnRemoveFighter);
        // enemyFighters is a public field, so the list actually subscribed to is remembered and
        // OnDisable unsubscribes from that same one.
        subscribedList = list;
    }
    // OnDisable takes the handlers off but leaves the spawners listed, so a column enabled again
    // hears their spawns from here on.
    for (const auto& ref : spawners)
        if (EnemyFighterSpawner* s = ref.Get()) s->SpawnFighter.Add(this, &EnemyColumnSpawnersManager::OnSpawnFighter);
}

void EnemyColumnSpawnersManager::OnDisable() {
    if (ColumnFighters* list = subscribedList.Get()) list->RemoveFighterAction.Remove(this, &EnemyColumnSpawnersManager::OnRemoveFighter);
    subscribedList.Reset();
    for (const auto& ref : spawners)
        if (EnemyFighterSpawner* s = ref.Get()) s->SpawnFighter.Remove(this, &EnemyColumnSpawnersManager::OnSpawnFighter);
}

void EnemyColumnSpawnersManager::AddEnemySpawner(EnemyFighterSpawner* spawner) {
    if (!spawner) return;
    const engine::Ref<EnemyFighterSpawner> ref(spawner);
    if (std::find(spawners.begin(), spawners.end(), ref) != spawners.end()) return;
    spawners.push_back(ref);
    spawner->SpawnFighter.Add(this, &EnemyColumnSpawnersManager::OnSpawnFighter);
    // A spawner with 10 enemies, 4 of them already sent, adds 6.
    allEnemiesCount += spawner->AllEnemiesCount - spawner->SpawnedEnemyCount;
}

void EnemyColumnSpawnersManager::RemoveEnemySpawner(EnemyFighterSpawner* spawner) {
    const engine::Ref<EnemyFighterSpawner> ref(spawner);
    auto it = std::find(spawners.begin(), spawners.end(), ref);
    if (it == spawners.end()) return;
    spawners.erase(it);
    spawner->SpawnFighter.Remove(this, &EnemyColumnSpawnersManager::OnSpawnFighter);
    // If that spawner has sent 2 more since it was listed, 10 - 6 = 4 are taken off, and the 2 it
    // sent for this column stay in the count.
    allEnemiesCount -= spawner->AllEnemiesCount - spawner->SpawnedEnemyCount;
}

void EnemyColumnSpawnersManager::OnSpawnFighter(BaseColumnFighter* fighter) {
    // The count is not touched here, because the fighter was counted when its spawner was listed.
    if (ColumnFighters* list = enemyFighters.Get()) list->AddFighter(fighter);
}

void EnemyColumnSpawnersManager::OnRemoveFighter() {
    --allEnemiesCount;
    // Only the exact step to 0 passes, so a removal that takes the count below 0 does not call
    // EndAllEnemies again.
    if (allEnemiesCount != 0) return;
    if (PlayerColumnFightersManager* player = playerColumnFighterManager.Get()) player->EndAllEnemies();
}

void EnemyColumnSpawnersManager::EndGameFighting(bool isPlayerWin) {
    if (ColumnFighters* f = enemyFighters.Get()) f->EndGameFighting(isPlayerWin);
    // From here on AllEnemiesCount() reads 0, while the private count keeps its value and still
    // follows removals.
    rowIsDone = true;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemyColumnSpawnersManager> kEnemyColumnSpawnersManagerType{"EnemyColumnSpawnersManager", [](auto& t) {
    t.Field("enemyFighters", &Quarrix::Roadsiege::EnemyColumnSpawnersManager::enemyFighters).Required().MustBeSet();
    t.template Requires<Quarrix::Roadsiege::PlayerColumnFightersManager>();
}};
}  // namespace
