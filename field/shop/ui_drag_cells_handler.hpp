#pragma once
// Shows and hides the two buy buttons from the field's free-cell reports:
//   free cells >= 1                      buy-car shown,              open-row hidden
//   0 free, 4 columns or fewer           buy-car shown, not pressable, open-row hidden
//   0 free, 5+ columns, 1 or 2 rows open buy-car hidden,             open-row shown
//   0 free, 5+ columns, 3+ rows open     both hidden
// and the open-row button also stays hidden while the next row has no cell a car could go into (every
// one of them holds an authored content, such as an ally post): a row is never sold for nothing.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class UIButtonBuyCellContent;
class ButtonOpenNewRow;

class UIDragCellsHandler : public engine::Component {
public:
    static constexpr int kMinColumnsForRows = 5;
    static constexpr int kMaxOpenRows = 3;

    engine::Ref<UIButtonBuyCellContent> buyCellContentButton;
    engine::Ref<Roadsiege::ButtonOpenNewRow> buttonOpenNewRow;

    UIButtonBuyCellContent* BuyCellContentButton() const { return buyCellContentButton.Get(); }
    Roadsiege::ButtonOpenNewRow* ButtonOpenNewRow() const { return buttonOpenNewRow.Get(); }

    void UpdateActiveButton(int dragFreeCellsCount, int columnCount, int rowsCount, bool nextRowHasRoom = true);
};

}  // namespace Quarrix::Roadsiege
