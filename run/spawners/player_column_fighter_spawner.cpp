#include "run/spawners/player_column_fighter_spawner.hpp"

#include "config/fighter_spawner_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/grid/cell.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void PlayerColumnFighterSpawner::Awake() { AwakeInit(); }

void PlayerColumnFighterSpawner::AwakeInit() {
    if (isInit) return;
    isInit = true;
    engine::Node* node = GetNode();
    ::SpawnTransform* marker = node->GetComponentInChildren<::SpawnTransform>(true);
    spawnTransform = marker ? marker->GetNode() : node;
    spawnerActivator = node->GetComponent<Roadsiege::SpawnerActivator>();
    // The template's own config, if any; the merge level's replaces it when the skin is made.
    if (config) ResetTimerToFirstTimeSpawn();
}

Roadsiege::SpawnerActivator* PlayerColumnFighterSpawner::SpawnerActivator() {
    AwakeInit();
    return spawnerActivator.Get();
}

engine::Node* PlayerColumnFighterSpawner::SpawnTransform() {
    AwakeInit();
    return spawnTransform.Get();
}

void PlayerColumnFighterSpawner::InitCellContentComponent(BaseCellContent* cellContent) {
    AwakeInit();
    cellContentComponent = cellContent;
    if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->InitCellContentComponent(cellContent);
}

void PlayerColumnFighterSpawner::Spawn() {
    BaseCellContent* content = cellContentComponent.Get();
    if (!content || !content->ActiveCell()) return;
    // The fighter itself is made by the fighter unit, which is not part of the field.
    ++spawnedCount;
}

void PlayerColumnFighterSpawner::ResetTimer() {
    const float jitter = config ? config->RandomOffset() : 0.f;
    timer = GetWorld().random.Range(-jitter, jitter);
}

void PlayerColumnFighterSpawner::ResetTimerToFirstTimeSpawn() {
    ResetTimer();
    if (config) activeSpawnTime = config->TimerToFirstSpawn();
}

void PlayerColumnFighterSpawner::ExitFromCell() {
    AwakeInit();
    if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->SetIsActiveSpawner(false);
    BaseCellContent* content = cellContentComponent.Get();
    if (Cell* cell = content ? content->ActiveCell() : nullptr) cell->SetCellContent(nullptr);
    GetNode()->SetActive(false);
}

void PlayerColumnFighterSpawner::DeactivateSpanwer() {
    if (Roadsiege::SpawnerActivator* activator = SpawnerActivator()) activator->SetIsActiveSpawner(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PlayerColumnFighterSpawner> kPlayerColumnFighterSpawnerType{"PlayerColumnFighterSpawner"};
}  // namespace
