#pragma once
// How drag and drop sees a cell content it may pick up. The drag controller calls, for one drag:
// StartDrag, then UpdateDrag before every move step, then at most one of EndDragToEmptyCell or
// EndDragToFillCell, and EndDrag last, whatever the outcome.
namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class BaseCellContent;

class IDragable {
public:
    virtual ~IDragable() = default;

    // Whether the content may be picked up now.
    virtual bool IsEnableDrag() const = 0;
    virtual void SetIsEnableDrag(bool isEnableDrag) = 0;
    // The node moved while dragging.
    virtual engine::Node* Transform() const = 0;
    // The content placed into the cell it is dropped on.
    virtual BaseCellContent* CellContent() const = 0;

    virtual void StartDrag() = 0;
    virtual void UpdateDrag() = 0;
    virtual void EndDrag() = 0;
    virtual void EndDragToEmptyCell() = 0;
    // Released over an occupied cell: true when it merged into that cell's content.
    virtual bool EndDragToFillCell(BaseCellContent* cellContent) = 0;
};

}  // namespace Quarrix::Roadsiege
