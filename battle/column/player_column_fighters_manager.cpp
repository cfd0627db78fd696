/*
 * Keeps the spawners that serve one column and passes new fighters and the closing calls on to the
 * player's ColumnFighters. The close comes in two separate calls: EndAllEnemies turns the spawners
 * off while the fighters go on, and EndFighting records the outcome and stops them. Calls on
 * playerFighters are skipped when that reference is empty.
 */
#include "battle/column/player_column_fighters_manager.hpp"

#include <algorithm>

#include "battle/column/column_fighters.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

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

void PlayerColumnFightersManager::AddFighter(BaseColumnFighter* fighter) {
    if (ColumnFighters* f = playerFighters.Get()) f->AddFighter(fighter);
}

// Handlers of the event run last, so they find the spawners already told to stop and the leading
// fighter already sped up.
void PlayerColumnFightersManager::EndAllEnemies() {
    for (const auto& ref : spawners)
        if (PlayerColumnFighterSpawner* spawner = ref.Get()) spawner->DeactivateSpanwer();
    if (ColumnFighters* f = playerFighters.Get()) f->SetFinishFightersAcceleration(finishSpeedMultiplier);
    if (EndAllEnemiesEvent.HasHandlers()) EndAllEnemiesEvent.Raise();
}

void PlayerColumnFightersManager::EndFighting(bool isPlayerWin) {
    // The outcome is stored before the fighters are stopped, so code reached from EndGameFighting
    // already reads IsEnded as true.
    isEnded = true;
    endedWithPlayerWin = isPlayerWin;
    if (ColumnFighters* f = playerFighters.Get()) f->EndGameFighting(isPlayerWin);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PlayerColumnFightersManager> kPlayerColumnFightersManagerType{"PlayerColumnFightersManager", [](auto& t) {
    // The range allows multipliers below 1, which would slow the leading fighter instead of
    // speeding it up.
    t.Field("playerFighters", &Quarrix::Roadsiege::PlayerColumnFightersManager::playerFighters).Required()
        .Field("finishSpeedMultiplier", &Quarrix::Roadsiege::PlayerColumnFightersManager::finishSpeedMultiplier).Range(0.01, 100);
}};
}  // namespace
