#include "run/spawners/player_column_fighter_spawner.hpp"

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "config/fighter_spawner_config.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "run/spawners/spawner_timer_visual_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void PlayerColumnFighterSpawner::Awake() { AwakeInit(); }

void PlayerColumnFighterSpawner::AwakeInit() {
    // Later calls must not search again, since that would restart the timer from a new offset.
    if (isInit) return;
    isInit = true;
    engine::Node* node = GetNode();
    ::SpawnTransform* marker = node->GetComponentInChildren<::SpawnTransform>(true);
    spawnTransform = marker ? marker->GetNode() : node;
    spawnerActivator = node->GetComponent<Roadsiege::SpawnerActivator>();
    visualTimerCoponent = node->GetComponent<SpawnerTimerVisualComponent>();
    // A car's skin is told its car's content by the skin controller; a spawner that a level author
    // placed in a cell content of its own (an ally post) belongs to the content above it.
    if (!cellContentComponent)
        if (BaseCellContent* owner = node->GetComponentInParent<BaseCellContent>()) {
            // The activator listens to the content for cell changes, so it has to be given the
            // same one.
            cellContentComponent = owner;
            if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->InitCellContentComponent(owner);
        }
    // The template's own config, if any; the merge level's replaces it when the skin is made, but
    // the threshold taken here stays until the first fighter.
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
    // Runs first so that the activator is known below, and so that the content passed in replaces
    // one found among the ancestors.
    AwakeInit();
    cellContentComponent = cellContent;
    if (Roadsiege::SpawnerActivator* activator = spawnerActivator.Get()) activator->InitCellContentComponent(cellContent);
}

void PlayerColumnFighterSpawner::Update() {
    Roadsiege::SpawnerActivator* activator = spawnerActivator.Get();
    // While the activator is off the timer is paused and keeps its value.
    if (!activator || !activator->IsActiveSpawner()) return;
    timer += GetWorld().time.deltaTime;
    if (timer >= activeSpawnTime) {
        Spawn();
        // This also puts back the first fighter's threshold, so the interval has to be written
        // after it. Time past the threshold is dropped, not carried over.
        ResetTimerToFirstTimeSpawn();
        if (config) activeSpawnTime = config->TimeSpawnInterval();
    }
    BaseCellContent* content = cellContentComponent.Get();
    Cell* cell = content ? content->ActiveCell() : nullptr;
    // With the timer at 1.5 and a threshold of 5 the surface is filled to 0.3. The test for a
    // threshold above zero guards the division.
    if (SpawnerTimerVisualComponent* visual = visualTimerCoponent.Get(); visual && cell && activeSpawnTime > 0.f)
        visual->UpdateVisual(cell->CellColoringComponent(), timer / activeSpawnTime);
}

void PlayerColumnFighterSpawner::Spawn() {
    AwakeInit();
    BaseCellContent* content = cellContentComponent.Get();
    Cell* cell = content ? content->ActiveCell() : nullptr;
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    if (!column) return;
    const engine::Template* prefab = config ? config->RowFighterPrefab() : nullptr;
    if (!prefab) return;
    engine::World& world = GetWorld();
    const engine::Node* at = spawnTransform ? spawnTransform.Get() : GetNode();
    // In its car's lane, wherever the car is at that moment: a car let go over another lane flies back
    // to its cell with its count running, and a fighter made beside its lane would walk another column
    // than the one it fights for, and stop there for good when its own column ends.
    engine::Vec3 where = at->Position();
    where.x = cell->GetNode()->Position().x;
    engine::Node* node = world.Instantiate(*prefab, where, at->Rotation(), nullptr);
    BaseColumnFighter* fighter = node->GetComponent<BaseColumnFighter>();
    if (!fighter) {
        GetWorld().LogOnce(engine::LogLevel::Error, "PlayerColumnFighterSpawner on '" + GetNode()->Name() + "': template '" + prefab->Name() +
                           "' has no BaseColumnFighter on its root; nothing was spawned");
        world.Destroy(node);
        return;
    }
    fighter->AwakeInit();
    fighter->StartInit();
    node->SetParent(column->GetNode(), true);
    ++spawnedCount;
    PlayerColumnFightersManager* manager = column->PlayerColumnFightersManager();
    if (ColumnFighters* list = manager ? manager->PlayerFighters() : nullptr) list->AddFighter(fighter);
}

void PlayerColumnFighterSpawner::ResetTimer() {
    const float jitter = config ? config->RandomOffset() : 0.f;
    // An offset of 0.5 starts the timer between -0.5 and 0.5, so a threshold of 2 is reached after
    // 1.5 to 2.5 active seconds. Without a config it starts at 0.
    timer = GetWorld().random.Range(-jitter, jitter);
}

void PlayerColumnFighterSpawner::ResetTimerToFirstTimeSpawn() {
    ResetTimer();
    if (config) activeSpawnTime = config->TimerToFirstSpawn();
}

void PlayerColumnFighterSpawner::ExitFromCell() {
    AwakeInit();
    // Switched off while the content still knows its cell, because the activator needs that cell
    // to empty the timer surface.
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
const engine::reflect::ComponentType<Quarrix::Roadsiege::PlayerColumnFighterSpawner> kPlayerColumnFighterSpawnerType{"PlayerColumnFighterSpawner", [](auto& t) {
    t.Field("config", &Quarrix::Roadsiege::PlayerColumnFighterSpawner::config);
    // The timer bar is a car's: the first level's ally post has none.
    t.template Requires<Quarrix::Roadsiege::SpawnerActivator>();
    t.template RequiresBelow<::SpawnTransform>();
}};
}  // namespace
