/*
 * Runs a level's field from setup to its single result. Awake gathers the columns, which OnEnable
 * needs for subscribing to their results, and Start prepares them and restores the saved state.
 * When the fight starts, the field notes which columns are defended; each reported result then
 * goes through OnFinishRow, which ends the column or the level. Both endings set isLevelFinished,
 * save the field and then trigger LevelFinish.
 */
#include "field/grid/game_field.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/node.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/persistence/save_load_game_field_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void GameField::Awake() {
    engine::Node* node = GetNode();
    columns.clear();
    for (Column* c : node->GetComponentsInChildren<Column>(true)) columns.emplace_back(c);
    dragCellsManager = node->GetComponent<Roadsiege::DragCellsManager>();
    saveLoadComponent = node->GetComponent<SaveLoadGameFieldComponent>();
}

void GameField::OnEnable() {
    EventManager::StartListening(FightEvents::StartFight, this, &GameField::OnStartFight);
    for (const auto& ref : columns)
        if (Column* c = ref.Get()) c->FinishColumn.Add(this, &GameField::OnFinishRow);
}

void GameField::OnDisable() {
    EventManager::StopListening(FightEvents::StartFight, this, &GameField::OnStartFight);
    for (const auto& ref : columns)
        if (Column* c = ref.Get()) c->FinishColumn.Remove(this, &GameField::OnFinishRow);
}

void GameField::Start() {
    const std::vector<Column*> live = LiveColumns();
    for (Column* c : live) c->StartInit();
    // The order matters: the columns are wired first, then the stored rows are opened and their
    // cells subscribed, so that cars placed by LoadGameField update the free count.
    // OpenRowsUpToTheCars comes last because it looks for cars already standing in cells.
    if (Roadsiege::DragCellsManager* drag = dragCellsManager.Get()) drag->InitRows(live);
    if (SaveLoadGameFieldComponent* save = saveLoadComponent.Get()) {
        save->StartInit();
        save->LoadGameField(live);
        if (Roadsiege::DragCellsManager* drag = dragCellsManager.Get()) drag->OpenRowsUpToTheCars();
    }
}

std::vector<Column*> GameField::LiveColumns() const {
    std::vector<Column*> live;
    live.reserve(columns.size());
    for (const auto& ref : columns)
        if (Column* c = ref.Get()) live.push_back(c);
    return live;
}

int GameField::UndefendedColumns() const {
    int count = 0;
    for (const Column* c : LiveColumns()) count += c->HasDefender() ? 0 : 1;
    return count;
}

int GameField::FreeCellsOfUndefendedColumns() const {
    int count = 0;
    for (const Column* c : LiveColumns()) {
        if (c->HasDefender()) continue;
        for (int k = 0; k < c->Length(); ++k)
            if (const Cell* cell = c->GetCell(k); cell && cell->IsFreeForNewCar()) ++count;
    }
    return count;
}

void GameField::OnStartFight() {
    defendedAtFight.clear();
    // A column that no longer exists is entered as defended, which keeps the indexes equal to
    // those of columns.
    for (const auto& ref : columns) defendedAtFight.push_back(!ref || ref->HasDefender());
}

void GameField::OnFinishRow(Column* column, bool isWin) {
    // The first loss or the last win decides the level; whatever is reported later changes nothing.
    if (isLevelFinished || !column) return;
    if (isWin) {
        // A column counts once, however many times its win is reported.
        if (column->IsColumnDone()) return;
        column->SetOutcome(ColumnOutcome::Won);
        // Finish marks the column done, so a second report of the same win stops at the check
        // above. With 3 columns, the third distinct win makes winRowsCount 3 and ends the level.
        column->Finish(true);
        column->FinishRowColoring(true);
        ++winRowsCount;
        if (winRowsCount == static_cast<int>(columns.size())) FinishWin();
    } else {
        // Finish is not called here for the losing column, because FinishLose ends all live
        // columns, this one included.
        column->SetOutcome(ColumnOutcome::Lost);
        Roadsiege::LoseReason reason;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].Get() == column) reason.column = static_cast<int>(i);
        reason.enemy = column->Breakthrough();
        // The test for a found index comes first, so -1 is never cast to an unsigned index;
        // undefended then stays false.
        reason.undefended = reason.column >= 0 && !DefendedAtFight(static_cast<std::size_t>(reason.column));
        // Stored before FinishLose triggers LevelFinish, so its handlers can already read the
        // reason.
        loseReason = std::move(reason);
        column->FinishRowColoring(false);
        FinishLose();
    }
}

// The end of a level changes the field, the rows, the prices, the money, the level number and the
// tutorial step of the record, here and in the handlers of "LevelFinish": one write of the store.
void GameField::FinishWin() {
    if (isLevelFinished) return;
    // Set before anything is saved or triggered, so a result reported from within a handler finds
    // the level already decided.
    isLevelFinished = true;
    // The batch has to stay in scope until TriggerEvent returns, or the handlers' writes would
    // fall outside it.
    const SaveLoadController::WriteBatch batch(GameManager::SaveLoad());
    SaveField();
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
}

void GameField::FinishLose() {
    if (isLevelFinished) return;
    isLevelFinished = true;
    const SaveLoadController::WriteBatch batch(GameManager::SaveLoad());
    // Columns already won are ended again too, now with false; their Outcome is left as it was.
    for (Column* c : LiveColumns()) c->Finish(false);
    SaveField();
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
}

void GameField::SaveField() {
    if (SaveLoadGameFieldComponent* save = saveLoadComponent.Get()) save->SaveGameField(LiveColumns());
    if (Roadsiege::DragCellsManager* drag = dragCellsManager.Get()) drag->SaveOpenRowsCount();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::GameField> kGameFieldType{"GameField"};
}  // namespace
