/*
 * Combines two conditions, the last reported free-cell count and the checker's money flag, into
 * one state for the buy button. Cell reports come in through ActivateByDragHandler and money
 * changes through the checker's event; both end in UpdateEnableButton, which sets the button, its
 * sprite and the fight button's pulse together. The count is kept between calls, so a money change
 * is judged against the latest cell report.
 */
#include "field/shop/ui_button_buy_cell_content.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "field/shop/button_enough_money_checker.hpp"
#include "field/shop/button_start_fight.hpp"
#include "field/shop/visual_buy_button_component.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

// UpdateEnableButton calls this on each refresh, so the guard has to come before the lookups.
void UIButtonBuyCellContent::AwakeInit() {
    if (isInit) return;
    UIBaseButton::AwakeInit();
    enoughMoneyChecker = GetNode()->GetComponent<ButtonEnoughMoneyChecker>();
    visualComponent = GetNode()->GetComponent<::VisualBuyButtonComponent>();
    if (buttonStartFight) buttonStartFight->AwakeInit();
}

// Subscribes before EnableInit, so a change raised during that call is heard. The refresh at the
// end covers the case where nothing was raised.
void UIButtonBuyCellContent::OnEnable() {
    if (enoughMoneyChecker) {
        enoughMoneyChecker->ChangeIsEnough.Add(this, &UIButtonBuyCellContent::OnChangeIsEnoughMoney);
        enoughMoneyChecker->EnableInit();
    }
    UpdateEnableButton(freeCellsCount);
}

void UIButtonBuyCellContent::OnDisable() {
    if (enoughMoneyChecker) enoughMoneyChecker->ChangeIsEnough.Remove(this, &UIButtonBuyCellContent::OnChangeIsEnoughMoney);
}

void UIButtonBuyCellContent::UpdateEnableButton(int freeCellCount) {
    AwakeInit();
    // A missing checker counts as not enough money. With 2 free cells and too little money canBuy
    // is false, and with 0 free cells it is false whatever the money.
    const bool canBuy = freeCellCount != 0 && enoughMoneyChecker && enoughMoneyChecker->IsEnoughMoney;
    if (canBuy) {
        if (buttonStartFight) buttonStartFight->DisableLoopScaleEffect();
    } else {
        // Nothing to buy: point the player at the fight.
        if (buttonStartFight) buttonStartFight->EnableLoopScaleEffect();
    }
    if (engine::Button* b = Button()) b->interactable = canBuy;
    if (visualComponent) {
        if (canBuy) visualComponent->SetActiveSprite();
        else visualComponent->SetInactiveSprite();
    }
}

// The event's argument is ignored and IsEnoughMoney is read again, so the checker has to update
// that flag before it raises the event.
void UIButtonBuyCellContent::OnChangeIsEnoughMoney(bool /*isEnough*/) { UpdateEnableButton(freeCellsCount); }

// Storing the count matters for later money events: after a report of 0, new money leaves the
// button off until another report brings free cells.
void UIButtonBuyCellContent::ActivateByDragHandler(int freeCellCount) {
    freeCellsCount = freeCellCount;
    UpdateEnableButton(freeCellCount);
}

void UIButtonBuyCellContent::OnClick() {
    UIBaseButton::OnClick();
    // Read before the checker's own press listener pays and raises the price.
    const int cost = enoughMoneyChecker ? enoughMoneyChecker->Cost() : 0;
    EventManager::TriggerEvent(BuyEvents::BuyNewCellContent, cost);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::UIButtonBuyCellContent> kUIButtonBuyCellContentType{"UIButtonBuyCellContent", [](auto& t) {
    t.Field("buttonStartFight", &Quarrix::Roadsiege::UIButtonBuyCellContent::buttonStartFight).Required()
        .Field("tutorialComponent", &Quarrix::Roadsiege::UIButtonBuyCellContent::tutorialComponent)
        .Field("costController", &Quarrix::Roadsiege::UIButtonBuyCellContent::costController).Required();
    t.template Inherit<Quarrix::UIBaseButton>();
}};
}  // namespace
