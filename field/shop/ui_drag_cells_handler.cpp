/*
 * Turns one free-cell report from the field into the state and visibility of both buy buttons,
 * either of which may be absent.
 */
#include "field/shop/ui_drag_cells_handler.hpp"

#include "engine/core/node.hpp"
#include "field/shop/button_open_new_row.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void UIDragCellsHandler::UpdateActiveButton(int dragFreeCellsCount, int columnCount, int rowsCount, bool nextRowHasRoom) {
    if (buyCellContentButton) {
        // The count is handed over before the node is switched on, because the button's OnEnable
        // refreshes from its stored count and would otherwise use the previous one.
        buyCellContentButton->ActivateByDragHandler(dragFreeCellsCount);
        buyCellContentButton->GetNode()->SetActive(dragFreeCellsCount != 0 || columnCount < kMinColumnsForRows);
    }
    // With 0 free cells and 5 columns, 2 open rows still pass the limit (2 < 3), while 3 do not.
    if (buttonOpenNewRow)
        buttonOpenNewRow->GetNode()->SetActive(dragFreeCellsCount == 0 && columnCount >= kMinColumnsForRows &&
                                               rowsCount < kMaxOpenRows && nextRowHasRoom);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::UIDragCellsHandler> kUIDragCellsHandlerType{"UIDragCellsHandler", [](auto& t) {
    t.Field("buyCellContentButton", &Quarrix::Roadsiege::UIDragCellsHandler::buyCellContentButton).Required()
        .Field("buttonOpenNewRow", &Quarrix::Roadsiege::UIDragCellsHandler::buttonOpenNewRow).Required();
}};
}  // namespace
