#include "field/shop/ui_drag_cells_handler.hpp"

#include "engine/core/node.hpp"
#include "field/shop/button_open_new_row.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"

namespace Quarrix::Roadsiege {

void UIDragCellsHandler::UpdateActiveButton(int dragFreeCellsCount, int columnCount, int rowsCount) {
    if (buyCellContentButton) {
        buyCellContentButton->ActivateByDragHandler(dragFreeCellsCount);
        buyCellContentButton->GetNode()->SetActive(dragFreeCellsCount != 0 || columnCount < kMinColumnsForRows);
    }
    if (buttonOpenNewRow)
        buttonOpenNewRow->GetNode()->SetActive(dragFreeCellsCount == 0 && columnCount >= kMinColumnsForRows &&
                                               rowsCount < kMaxOpenRows);
}

}  // namespace Quarrix::Roadsiege
