/*
 * Tracks the cell a content stands in and passes the result of that cell's column on as the
 * content's own notification. Placement, enabling and disabling all go through SubscribeColumn and
 * UnsubscribeColumn, which keep at most one column subscription, recorded in subscribedColumn.
 */
#include "field/contents/base_cell_content.hpp"

#include "engine/core/node.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "ui/tutorial/cell_content_tutorial_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void BaseCellContent::Awake() { AwakeInit(); }

void BaseCellContent::AwakeInit() { cellContentTutorialComponent = GetNode()->GetComponent<Roadsiege::CellContentTutorialComponent>(); }

void BaseCellContent::OnEnable() { SubscribeColumn(); }

void BaseCellContent::OnDisable() { UnsubscribeColumn(); }

void BaseCellContent::UpdateCell(Cell* newCell) {
    UnsubscribeColumn();
    // Placing the content again in the cell it already has makes prevCell and activeCell equal.
    prevCell = activeCell;
    activeCell = newCell;
    // Handlers see both cells already updated, but the new column is subscribed only after they
    // return.
    ChangeCell.Raise(newCell);
    SubscribeColumn();
}

void BaseCellContent::OnFinishColumn(Column* /*column*/, bool /*isWin*/) {
    if (FinishCellColumn.HasHandlers()) FinishCellColumn.Raise();
}

void BaseCellContent::DoEffectAfterBuy() {
    if (BuyNewContent.HasHandlers()) BuyNewContent.Raise();
}

void BaseCellContent::SubscribeColumn() {
    // A disabled content hears nothing; it subscribes again when enabled.
    if (!IsActiveAndEnabled()) return;
    Cell* cell = activeCell.Get();
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    // The second test keeps a repeated call from adding the handler to the same column twice.
    if (!column || subscribedColumn.Get() == column) return;
    UnsubscribeColumn();
    column->FinishColumn.Add(this, &BaseCellContent::OnFinishColumn);
    subscribedColumn = column;
}

void BaseCellContent::UnsubscribeColumn() {
    if (Column* column = subscribedColumn.Get()) column->FinishColumn.Remove(this, &BaseCellContent::OnFinishColumn);
    subscribedColumn.Reset();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::BaseCellContent> kBaseCellContentType{"BaseCellContent"};
}  // namespace
