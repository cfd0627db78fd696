/*
 * Holds one flag that spawners read before they count time. The start of a fight and the end of a
 * level write the flag directly, while changes of the cell content go through SetIsActiveSpawner
 * and its conditions. The content can be handed over before or after the component is enabled, as
 * both paths end in SubscribeContent, which acts only when content and enabled state are both
 * there.
 */
#include "run/spawners/spawner_activator.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/spawner_timer_visual_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
bool IsFightRunning() {
    GameManager* game = GameManager::Instance();
    LevelManager* levels = game ? game->LevelManager() : nullptr;
    LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    // If a link in the chain is null, no fight is running.
    return level && level->LevelState() == LevelState::Fight;
}

// A column with nothing left to fight needs no more fighters from its cars.
bool ColumnHasEnemiesToCome(const BaseCellContent* content) {
    Cell* cell = content ? content->ActiveCell() : nullptr;
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    EnemyColumnSpawnersManager* enemies = column ? column->EnemySpawnersManager() : nullptr;
    // Only a known count of zero blocks the spawner. Content without a cell, or a column without a
    // manager, passes this test.
    return !enemies || enemies->AllEnemiesCount() != 0;
}
}  // namespace

void SpawnerActivator::Awake() { visualTimerComponent = GetComponent<SpawnerTimerVisualComponent>(); }

void SpawnerActivator::SetIsActiveSpawner(bool value) {
    BaseCellContent* content = cellContentComponent.Get();
    // A true request that fails a condition is handled like a false one, so it also empties the
    // timer surface below.
    isActiveSpawner = value && IsFightRunning() && ColumnHasEnemiesToCome(content);
    if (isActiveSpawner) return;
    Cell* cell = content ? content->ActiveCell() : nullptr;
    if (!visualTimerComponent) visualTimerComponent = GetComponent<SpawnerTimerVisualComponent>();  // before this Awake
    if (SpawnerTimerVisualComponent* visual = visualTimerComponent.Get(); visual && cell) visual->ResetVisualComponent(cell->CellColoringComponent());
}

void SpawnerActivator::InitCellContentComponent(BaseCellContent* cellContent) {
    // The old content is let go before the reference changes, so its notifications no longer reach
    // this activator. A null argument leaves it with no subscription.
    UnsubscribeContent();
    cellContentComponent = cellContent;
    SubscribeContent();
}

void SpawnerActivator::OnEnable() {
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &SpawnerActivator::OnLevelFinish);
    EventManager::StartListening(FightEvents::StartFight, this, &SpawnerActivator::OnStartFight);
    SubscribeContent();
}

void SpawnerActivator::OnDisable() {
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &SpawnerActivator::OnLevelFinish);
    EventManager::StopListening(FightEvents::StartFight, this, &SpawnerActivator::OnStartFight);
    UnsubscribeContent();
}

// Skips the conditions of SetIsActiveSpawner, so neither the level state nor the column's enemy
// count is asked here.
void SpawnerActivator::OnStartFight() { isActiveSpawner = true; }

void SpawnerActivator::OnLevelFinish(bool /*isWin*/) { isActiveSpawner = false; }

// A null cell means the content has left the grid cell, which switches the spawner off.
void SpawnerActivator::OnChangeCell(Cell* cell) { SetIsActiveSpawner(cell != nullptr); }

void SpawnerActivator::OnFinishCellColumn() { SetIsActiveSpawner(false); }

void SpawnerActivator::SubscribeContent() {
    BaseCellContent* content = cellContentComponent.Get();
    // The last test keeps a repeated call from adding the handlers twice, which would run each of
    // them twice per notification.
    if (!content || !IsActiveAndEnabled() || subscribedContent.Get() == content) return;
    content->ChangeCell.Add(this, &SpawnerActivator::OnChangeCell);
    content->FinishCellColumn.Add(this, &SpawnerActivator::OnFinishCellColumn);
    subscribedContent = content;
}

void SpawnerActivator::UnsubscribeContent() {
    // If the content is already gone there is nothing to remove from, and only the reference is
    // reset.
    if (BaseCellContent* content = subscribedContent.Get()) {
        content->ChangeCell.Remove(this, &SpawnerActivator::OnChangeCell);
        content->FinishCellColumn.Remove(this, &SpawnerActivator::OnFinishCellColumn);
    }
    subscribedContent.Reset();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::SpawnerActivator> kSpawnerActivatorType{"SpawnerActivator"};
}  // namespace
