#include "field/grid/cell.hpp"

#include "engine/core/node.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void Cell::Awake() {
    engine::Node* node = GetNode();
    cellColoringComponent = node->GetComponent<Roadsiege::CellColoringComponent>();
    // Authored contents (a spawner holder, say) stand below the cell in the template.
    cellContent = node->GetComponentInChildren<BaseCellContent>(true);
    dragableComponent = node->GetComponentInChildren<CellDragComponent>(true);
}

BaseCellContent* Cell::CellContent() const { return cellContent.Get(); }

void Cell::SetCellContent(BaseCellContent* value) {
    cellContent = value;
    InitPosition();
    ChangeCellContent.Raise(this);
}

bool Cell::IsFreeForNewCar() const {
    const CellDragComponent* drag = dragableComponent.Get();
    return !cellContent && drag && drag->IsActiveDrag();
}

void Cell::InitRow(Column* row) {
    ParentRow = row;
    InitPosition();
}

void Cell::InitPosition() {
    BaseCellContent* content = cellContent.Get();
    if (!content) return;
    content->UpdateCell(this);
    // UpdateCell may hand the content on (a merge, say): snap whatever the cell holds now.
    content = cellContent.Get();
    if (!content) return;
    engine::Node* contentNode = content->GetNode();
    const CellDragComponent* drag = dragableComponent.Get();
    const engine::Node* anchor = drag ? drag->CellContentTransform() : GetNode();
    contentNode->SetPositionAndRotation(anchor->Position(), anchor->Rotation());
    contentNode->SetParent(GetNode(), true);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::Cell> kCellType{"Cell"};
}  // namespace
