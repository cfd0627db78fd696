#pragma once
// The open rows of the field. Row k is the cells with index k in every column; rows 0 .. n-1 are open.
// Keeps the open cells in opening order (row 0 of columns 0, 1, ..., then row 1, ...), which is also
// the order in which bought cars fill them, and reports the number of free open cells to the buy
// buttons whenever it changes.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class SaveLoadController;
}

namespace Quarrix::Roadsiege {

class BaseCellContent;
class Cell;
class Column;

class DragCellsManager : public engine::Component {
public:
    int openForDragRowsCount = 1;
    std::vector<engine::Ref<Column>> columns;
    std::vector<engine::Ref<Cell>> dragCells;  // each open cell once, in opening order
    engine::Ref<SaveLoadController> mSaveLoad;

    // Opens the saved number of rows and reports the free count. Called by the field before its
    // first frame, before the saved cars are placed.
    void InitRows(const std::vector<Column*>& columns);
    // Opens rows 0 .. rowCount-1 (already open ones are walked again without effect). A row beyond
    // the columns' cells cannot be opened: it is skipped with a warning.
    void ActiveRowForDragging(int rowCount);
    // The first free open cell in opening order (lowest row, then lowest column), or none.
    Cell* GetFreeCell() const;
    int GetFreeCellCount() const;
    // The contents of the open cells that hold one, in opening order.
    std::vector<BaseCellContent*> GetAllFillCells() const;
    // Recounts; a changed count is stored and reported to the buttons.
    void UpdateFreeCount();
    void SaveOpenRowsCount();
    // A stored record may stand cars in rows it does not count as open (an edited or damaged record):
    // the cars are the player's and the row count is what is wrong, so every row up to the furthest
    // car is opened (and stored with the next level end), with a warning. Called once the stored cars
    // stand in their cells. Moving them instead could find no room and lose them.
    void OpenRowsUpToTheCars();

    void OnChangeCellContent(Cell* cell);
    void OnBuyNewRow();
    void EnableListeners();
    void DisableListeners();

    int FreeCellsCount() const { return freeCellsCount; }
    int OpenForDragRowsCount() const { return openForDragRowsCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReportToButtons();

    int freeCellsCount = 0;
    bool isEnableListeners = false;
};

}  // namespace Quarrix::Roadsiege
