/*
 * Keeps a button's pressable state and sprite in step with the money checker on the same node, and
 * turns a press into the BuyNewRow event. The checker reports changes through ChangeIsEnough while
 * this button is enabled, and UpdateEnableButton then reads the checker's cached answer. Payment
 * is not made here: the checker has its own press listener for it.
 */
#include "field/shop/button_open_new_row.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "field/shop/button_enough_money_checker.hpp"
#include "field/shop/visual_buy_button_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void ButtonOpenNewRow::AwakeInit() {
    // UpdateEnableButton calls this on every refresh, so repeated calls must end here.
    if (isInit) return;
    UIBaseButton::AwakeInit();
    enoughMoneyChecker = GetNode()->GetComponent<ButtonEnoughMoneyChecker>();
    visualComponent = GetNode()->GetComponent<::VisualBuyButtonComponent>();
}

void ButtonOpenNewRow::OnEnable() {
    if (enoughMoneyChecker) {
        enoughMoneyChecker->ChangeIsEnough.Add(this, &ButtonOpenNewRow::OnChangeIsEnough);
        enoughMoneyChecker->EnableInit();
    }
    // EnableInit recomputes without raising ChangeIsEnough, so the look has to be refreshed by
    // hand.
    UpdateEnableButton();
}

void ButtonOpenNewRow::OnDisable() {
    if (enoughMoneyChecker) enoughMoneyChecker->ChangeIsEnough.Remove(this, &ButtonOpenNewRow::OnChangeIsEnough);
}

void ButtonOpenNewRow::UpdateEnableButton() {
    AwakeInit();
    // Without a checker the button stays unpressable and shows its inactive sprite.
    const bool canBuy = enoughMoneyChecker && enoughMoneyChecker->IsEnoughMoney;
    if (engine::Button* b = Button()) b->interactable = canBuy;
    if (visualComponent) {
        if (canBuy) visualComponent->SetActiveSprite();
        else visualComponent->SetInactiveSprite();
    }
}

// The argument can be ignored because the checker raises it with the same IsEnoughMoney that
// UpdateEnableButton reads.
void ButtonOpenNewRow::OnChangeIsEnough(bool /*isEnough*/) { UpdateEnableButton(); }

void ButtonOpenNewRow::OnClick() {
    UIBaseButton::OnClick();
    EventManager::TriggerEvent(BuyEvents::BuyNewRow);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ButtonOpenNewRow> kButtonOpenNewRowType{"ButtonOpenNewRow", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseButton>();
}};
}  // namespace
