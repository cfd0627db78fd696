#pragma once
// One place on the field where a cell content (a car, or an authored content such as a spawner
// holder) stands. A cell holds at most one content; writing CellContent snaps the content to the
// cell's anchor, re-parents it below the cell and raises ChangeCellContent.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "field/grid/cell_busy_type.hpp"
#include "core/util/notification.hpp"

namespace Quarrix::Roadsiege {

class BaseCellContent;
class CellColoringComponent;
class CellDragComponent;
class Column;
class Cell;

class Cell : public engine::Component {
public:
    engine::Ref<Column> ParentRow;  // the column that owns the cell, set by InitRow
    CellBusyType BusyType = CellBusyType::Nothing;
    bool IsMergeAvailabel = false;
    // Raised after every write of CellContent, in subscription order.
    Notification<Cell*> ChangeCellContent;

    BaseCellContent* CellContent() const;
    // Stores value (none empties the cell), snaps it, then raises ChangeCellContent. The write does
    // not check whether the cell already holds a content: clear the old cell first.
    void SetCellContent(BaseCellContent* value);

    Roadsiege::CellColoringComponent* CellColoringComponent() const { return cellColoringComponent.Get(); }
    CellDragComponent* DragableComponent() const { return dragableComponent.Get(); }

    // An empty cell of an open row.
    bool IsFreeForNewCar() const;

    void InitRow(Column* row);
    // Tells the content its cell and stands it on the anchor, below the cell node.
    void InitPosition();

protected:
    void Awake() override;

private:
    engine::Ref<BaseCellContent> cellContent;
    engine::Ref<Roadsiege::CellColoringComponent> cellColoringComponent;
    engine::Ref<CellDragComponent> dragableComponent;
};

}  // namespace Quarrix::Roadsiege
