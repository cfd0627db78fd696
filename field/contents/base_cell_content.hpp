#pragma once
// What stands in a cell: a player's car, or an authored content such as an enemy spawner's holder. A
// content knows the cell it stands in and the one before, hears its column's result, and passes both
// on through its notifications (handlers run in subscription order).
//
// A content that leaves its cell without being placed again (a car that drives off, or is merged away)
// keeps its ActiveCell, and so keeps hearing that column's result.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "core/util/notification.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class Cell;
class Column;
class IMergable;
class IDragable;
class CellContentCostComponent;
class CellContentTutorialComponent;

class BaseCellContent : public engine::Component {
public:
    // Raised on every placement, after ActiveCell has changed, with the new cell.
    ::Quarrix::Notification<Cell*> ChangeCell;
    // Raised when the column of ActiveCell reports its result, whichever side won.
    ::Quarrix::Notification<> FinishCellColumn;
    // Raised once, right after the content was bought into a cell.
    ::Quarrix::Notification<> BuyNewContent;

    Cell* ActiveCell() const { return activeCell.Get(); }
    Cell* PrevCell() const { return prevCell.Get(); }
    // None for contents that are not cars.
    IMergable* MergeComponent() const { return mergeComponent.Get(); }
    IDragable* DragableComponent() const { return dragableComponent.Get(); }
    Roadsiege::CellContentCostComponent* CostComponent() const { return costComponent.Get(); }
    Roadsiege::CellContentTutorialComponent* CellContentTutorialComponent() const { return cellContentTutorialComponent.Get(); }
    engine::Node* Transform() const { return GetNode(); }

    // Looks the content's parts up on its node. Runs at creation and may run again (the merge tutorial
    // does, before it reads the tutorial component).
    virtual void AwakeInit();
    // Records the new cell (the current one becomes PrevCell), raises ChangeCell, and moves the
    // column subscription to the new cell's column. Called by the cell when it takes the content.
    void UpdateCell(Cell* activeCell);
    void OnFinishColumn(Column* column, bool isWin);
    // Announces that the content was just bought into its cell.
    void DoEffectAfterBuy();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<IMergable> mergeComponent;
    engine::Ref<IDragable> dragableComponent;
    engine::Ref<Roadsiege::CellContentCostComponent> costComponent;
    engine::Ref<Roadsiege::CellContentTutorialComponent> cellContentTutorialComponent;

private:
    void SubscribeColumn();
    void UnsubscribeColumn();

    engine::Ref<Cell> activeCell;
    engine::Ref<Cell> prevCell;
    // The column whose FinishColumn we are subscribed to: kept so the very pair can be removed even if
    // the cell has since been given another column.
    engine::Ref<Column> subscribedColumn;
};

}  // namespace Quarrix::Roadsiege
