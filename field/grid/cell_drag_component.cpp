/*
 * Opens or closes one cell for drag and drop by switching its collider node and its highlight
 * together, and passes content reads and writes on to the parent cell. Awake looks up the
 * references and then closes the cell; ActivateDrag opens it later. The isActiveDrag flag makes a
 * repeated call return at once.
 */
#include "field/grid/cell_drag_component.hpp"

#include "engine/core/node.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/cell_drag_box.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CellDragComponent::Awake() {
    engine::Node* node = GetNode();
    parentCell = node->GetComponentInParent<Cell>();
    cellContentTransform = node->GetComponentInChildren<::CellContentTransform>(true);
    cellDragBox = node->GetComponentInChildren<::CellDragBox>(true);
    cellColoringComponent = node->GetComponent<Roadsiege::CellColoringComponent>();
    // Must come after the lookups: with the references still empty it would switch nothing off yet
    // clear the flag, and the next DeactivateDrag would return early.
    DeactivateDrag();
}

void CellDragComponent::ActivateDrag() {
    if (isActiveDrag) return;
    if (::CellDragBox* box = cellDragBox.Get()) box->GetNode()->SetActive(true);
    if (Roadsiege::CellColoringComponent* c = cellColoringComponent.Get()) c->EnableDragSurface(true);
    // Set even when the box or the highlight is missing, so IsActiveDrag says that the cell was
    // opened, not that it has a collider.
    isActiveDrag = true;
}

void CellDragComponent::DeactivateDrag() {
    if (!isActiveDrag) return;
    if (::CellDragBox* box = cellDragBox.Get()) box->GetNode()->SetActive(false);
    if (Roadsiege::CellColoringComponent* c = cellColoringComponent.Get()) c->EnableDragSurface(false);
    isActiveDrag = false;
}

engine::Node* CellDragComponent::CellContentTransform() const {
    if (::CellContentTransform* anchor = cellContentTransform.Get()) return anchor->GetNode();
    return GetNode();
}

BaseCellContent* CellDragComponent::CellContent() const {
    const Cell* cell = parentCell.Get();
    return cell ? cell->CellContent() : nullptr;
}

void CellDragComponent::SetCellContent(BaseCellContent* value) {
    if (Cell* cell = parentCell.Get()) cell->SetCellContent(value);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CellDragComponent> kCellDragComponentType{"CellDragComponent"};
}  // namespace
