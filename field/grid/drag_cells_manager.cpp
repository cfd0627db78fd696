/*
 * Opens rows of cells for drag and drop and keeps the buy buttons informed of how many open cells
 * are free. InitRows takes the stored row count and opens those rows; a bought row or stored cars
 * beyond the open rows extend them later through the same ActiveRowForDragging. The resulting
 * dragCells list is the shared state: searches, counts and subscriptions all walk it. Content
 * changes in those cells lead to UpdateFreeCount, which reports onward when the number differs
 * from the last one.
 */
#include "field/grid/drag_cells_manager.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/shop/ui_drag_cells_handler.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void DragCellsManager::OnEnable() { EnableListeners(); }

void DragCellsManager::OnDisable() { DisableListeners(); }

void DragCellsManager::InitRows(const std::vector<Column*>& fieldColumns) {
    columns.clear();
    for (Column* c : fieldColumns) columns.emplace_back(c);
    if (GameManager* gm = GameManager::Instance()) mSaveLoad = gm->MSaveLoad();
    // Without a save controller the count keeps the value it already has, 1 by default.
    if (SaveLoadController* save = mSaveLoad.Get()) openForDragRowsCount = save->GetOpenRowsCount();
    // Only a damaged record says so; with no row open the player could neither buy nor fight for a car.
    if (openForDragRowsCount < 1) {
        engine::log::Warning("DragCellsManager: the stored OpenRowsCount " + std::to_string(openForDragRowsCount) +
                             " is below 1; one row is opened");
        openForDragRowsCount = 1;
    }
    ActiveRowForDragging(openForDragRowsCount);
    // Counting has to follow the opening, because it looks at dragCells. The report is made
    // directly and not through UpdateFreeCount, which stays silent when the count equals the
    // stored one: a field starting with 0 free cells would otherwise never give the buttons their
    // first state.
    freeCellsCount = GetFreeCellCount();
    ReportToButtons();
}

void DragCellsManager::ActiveRowForDragging(int rowCount) {
    // Rows beyond the longest column have no cell anywhere: a huge stored count must not walk them.
    int longest = 0;
    for (const auto& ref : columns)
        if (const Column* column = ref.Get()) longest = std::max(longest, column->Length());
    // With rowCount 9 and a longest column of 4 cells, rows is 4 and the loop visits rows 0 to 3.
    const int rows = std::min(rowCount, longest);
    bool reportedShortColumn = false;
    // Rows form the outer loop, which produces the opening order that GetFreeCell depends on;
    // swapping the loops would fill one column before the next.
    for (int r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Column* column = columns[c].Get();
            Cell* cell = column ? column->GetCell(r) : nullptr;
            if (!cell) {
                // A saved row count from a field with longer columns: open what there is.
                if (!reportedShortColumn)
                    engine::log::Warning("DragCellsManager: cannot open row " + std::to_string(r) + " of " + std::to_string(rowCount) +
                                         ": column " + std::to_string(c) + " has only " +
                                         std::to_string(column ? column->Length() : 0) + " cells; the row is skipped there");
                reportedShortColumn = true;
                continue;
            }
            if (CellDragComponent* drag = cell->DragableComponent()) drag->ActivateDrag();
            const engine::Ref<Cell> ref(cell);
            // Rows that are already open are walked again on each call, so a cell is added only if
            // absent. A duplicate would be counted twice as free and subscribed twice.
            if (std::find(dragCells.begin(), dragCells.end(), ref) == dragCells.end()) dragCells.push_back(ref);
        }
    }
    // Reached when the columns are equally long, since a shorter one has already been reported
    // above. With a count of 9 and 4 cells per column, the message names row 4 and says rows 4 to
    // 8 are skipped.
    if (rowCount > longest && !reportedShortColumn)
        engine::log::Warning("DragCellsManager: cannot open row " + std::to_string(longest) + " of " + std::to_string(rowCount) +
                             ": column 0 has only " + std::to_string(longest) + " cells (no column has more); rows " +
                             std::to_string(longest) + " to " + std::to_string(rowCount - 1) + " are skipped");
    // EnableListeners skips the cells while its flag is set, so listening is switched off and on
    // again to include the cells just added. Remove therefore also runs on new cells that have no
    // subscription yet.
    DisableListeners();
    EnableListeners();
}

Cell* DragCellsManager::GetFreeCell() const {
    for (const auto& ref : dragCells)
        if (Cell* cell = ref.Get(); cell && cell->IsFreeForNewCar()) return cell;
    return nullptr;
}

int DragCellsManager::GetFreeCellCount() const {
    int count = 0;
    for (const auto& ref : dragCells)
        if (const Cell* cell = ref.Get(); cell && cell->IsFreeForNewCar()) ++count;
    return count;
}

std::vector<BaseCellContent*> DragCellsManager::GetAllFillCells() const {
    std::vector<BaseCellContent*> contents;
    for (const auto& ref : dragCells)
        if (const Cell* cell = ref.Get())
            if (BaseCellContent* content = cell->CellContent()) contents.push_back(content);
    return contents;
}

void DragCellsManager::UpdateFreeCount() {
    const int count = GetFreeCellCount();
    // Moving a car between open cells by clearing one and filling the other comes through here
    // twice, for example 5 to 6 and back to 5, and both steps are reported.
    if (count == freeCellsCount) return;
    freeCellsCount = count;
    ReportToButtons();
}

void DragCellsManager::OpenRowsUpToTheCars() {
    int needed = openForDragRowsCount;
    for (const auto& ref : columns)
        if (const Column* column = ref.Get())
            for (int k = needed; k < column->Length(); ++k)
                if (const Cell* cell = column->GetCell(k); cell && cell->CellContent() && cell->CellContent()->MergeComponent()) needed = k + 1;
    if (needed <= openForDragRowsCount) return;
    engine::log::Warning("DragCellsManager: the stored field has cars in row " + std::to_string(needed - 1) + " but only " +
                         std::to_string(openForDragRowsCount) + (openForDragRowsCount == 1 ? " row is" : " rows are") +
                         " open; rows up to " + std::to_string(needed) + " are opened so that every stored car can be played");
    openForDragRowsCount = needed;
    ActiveRowForDragging(needed);
    UpdateFreeCount();
}

void DragCellsManager::SaveOpenRowsCount() {
    if (SaveLoadController* save = mSaveLoad.Get()) save->SetOpenRowsCount(openForDragRowsCount);
}

void DragCellsManager::OnChangeCellContent(Cell* /*cell*/) { UpdateFreeCount(); }

void DragCellsManager::OnBuyNewRow() {
    // The limit prevents signed overflow when the stored count is already the largest int;
    // ActiveRowForDragging caps the rows it actually walks.
    if (openForDragRowsCount < std::numeric_limits<int>::max()) ++openForDragRowsCount;
    ActiveRowForDragging(openForDragRowsCount);
    UpdateFreeCount();
}

void DragCellsManager::EnableListeners() {
    EventManager::StartListening(BuyEvents::BuyNewRow, this, &DragCellsManager::OnBuyNewRow);
    // The flag guards the cell subscriptions alone. It is set even when dragCells is still empty,
    // as it can be when OnEnable runs before InitRows.
    if (isEnableListeners) return;
    for (const auto& ref : dragCells)
        if (Cell* cell = ref.Get()) cell->ChangeCellContent.Add(this, &DragCellsManager::OnChangeCellContent);
    isEnableListeners = true;
}

void DragCellsManager::DisableListeners() {
    EventManager::StopListening(BuyEvents::BuyNewRow, this, &DragCellsManager::OnBuyNewRow);
    if (!isEnableListeners) return;
    for (const auto& ref : dragCells)
        if (Cell* cell = ref.Get()) cell->ChangeCellContent.Remove(this, &DragCellsManager::OnChangeCellContent);
    isEnableListeners = false;
}

void DragCellsManager::ReportToButtons() {
    // A scene without screens, or a gameplay screen without the handler, has no buttons to tell.
    GameManager* gm = GameManager::Instance();
    UIManager* ui = gm ? gm->UiManager() : nullptr;
    GamePlayScreen* screen = ui ? ui->GamePlayScreen() : nullptr;
    UIDragCellsHandler* handler = screen ? screen->UIDragCellsHandler() : nullptr;
    if (!handler) return;
    // The row the open-row button would open: worth buying only with a cell that can take a car.
    bool nextRowHasRoom = false;
    for (const auto& ref : columns) {
        const Column* column = ref.Get();
        // Rows 0 to n-1 are open, so n itself is the index of the next row: with 3 open, index 3.
        // Past the end of the columns GetCell gives none and nextRowHasRoom stays false.
        const Cell* cell = column ? column->GetCell(openForDragRowsCount) : nullptr;
        // The content is tested directly because IsFreeForNewCar also demands an open row, which
        // this one is not yet.
        nextRowHasRoom = nextRowHasRoom || (cell && !cell->CellContent());
    }
    handler->UpdateActiveButton(freeCellsCount, static_cast<int>(columns.size()), openForDragRowsCount, nextRowHasRoom);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::DragCellsManager> kDragCellsManagerType{"DragCellsManager"};
}  // namespace
