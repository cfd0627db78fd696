#pragma once
// The drag-and-drop part of a cell: whether the cell belongs to an open row, its anchor, and its drag
// box. Every cell starts closed; opening a row activates the drag of its cells, and nothing closes a
// row once it is open.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

class CellContentTransform;
class CellDragBox;

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class BaseCellContent;
class Cell;
class CellColoringComponent;

class CellDragComponent : public engine::Component {
public:
    engine::Ref<Cell> parentCell;                         // on this node or the nearest ancestor
    engine::Ref<::CellContentTransform> cellContentTransform;  // on this node or below
    engine::Ref<::CellDragBox> cellDragBox;               // on this node or below
    engine::Ref<Roadsiege::CellColoringComponent> cellColoringComponent;  // on this node

    // Shows the drag box and the open-cell highlight; nothing when already active.
    void ActivateDrag();
    // Hides them; nothing when already inactive.
    void DeactivateDrag();

    bool IsActiveDrag() const { return isActiveDrag; }
    // Where a content stands: the anchor marker's node, or this component's own node without one.
    engine::Node* CellContentTransform() const;
    // The parent cell's content; writing sets it on the parent cell, and does nothing without one.
    BaseCellContent* CellContent() const;
    void SetCellContent(BaseCellContent* value);

protected:
    void Awake() override;

private:
    // Starts true so that the deactivation at creation really switches the cell off.
    bool isActiveDrag = true;
};

}  // namespace Quarrix::Roadsiege
