/*
 * Compares the player's money with the price held by the cost controller on the same node, and
 * takes that price when the button is pressed. The answer is cached in IsEnoughMoney, which a
 * press relies on, and announced through ChangeIsEnough. Awake finds the controller and the
 * button, and OnEnable then starts listening to both presses and money changes. Enabling
 * recomputes the answer silently, while Start, a money change and a purchase also announce it.
 */
#include "field/shop/button_enough_money_checker.hpp"

#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void ButtonEnoughMoneyChecker::Awake() {
    buyContentCostController = GetNode()->GetComponent<Roadsiege::BuyContentCostController>();
    button = GetNode()->GetComponent<engine::Button>();
}

void ButtonEnoughMoneyChecker::OnEnable() {
    if (button) {
        // The listener holds a Ref instead of a bare this, so a press that outlives the component
        // does nothing.
        engine::Ref<ButtonEnoughMoneyChecker> self(this);
        pressListenerId = button->AddListener([self] {
            if (self) self->OnClick();
        });
    }
    // Money changes are not heard while disabled, so the cached answer may be stale here.
    EnableInit();
    EventManager::StartListening(ResourceEvents::ResourcePartValueChanged, this,
                                 &ButtonEnoughMoneyChecker::OnResourcePartValueChanged);
}

void ButtonEnoughMoneyChecker::OnDisable() {
    if (button && pressListenerId != 0) button->RemoveListener(pressListenerId);
    // Zero means no listener is registered, so a second disable removes nothing.
    pressListenerId = 0;
    EventManager::StopListening(ResourceEvents::ResourcePartValueChanged, this,
                                &ButtonEnoughMoneyChecker::OnResourcePartValueChanged);
}

void ButtonEnoughMoneyChecker::Start() {
    if (GameManager* gm = GameManager::Instance()) resourceManager = gm->ResourceManager();
    UpdateIsEnoughButton();
    ChangeIsEnough.Raise(IsEnoughMoney);
}

// The 0 for a missing controller does not mean free: UpdateIsEnoughButton tests the controller
// itself and answers false.
int ButtonEnoughMoneyChecker::Cost() const { return buyContentCostController ? buyContentCostController->Cost : 0; }

// Raises nothing, so a caller has to read IsEnoughMoney afterwards, as ButtonOpenNewRow does when
// it is enabled.
void ButtonEnoughMoneyChecker::EnableInit() {
    if (!resourceManager)
        if (GameManager* gm = GameManager::Instance()) resourceManager = gm->ResourceManager();
    UpdateIsEnoughButton();
}

void ButtonEnoughMoneyChecker::UpdateIsEnoughButton() {
    // A negative price is no price: paying it would add money (and the smallest one cannot be negated).
    IsEnoughMoney = resourceManager && buyContentCostController && buyContentCostController->Cost >= 0 &&
                    resourceManager->GetResourceCount(ResourceType::Money) >= buyContentCostController->Cost;
}

void ButtonEnoughMoneyChecker::OnClick() {
    if (!IsEnoughMoney || !resourceManager || !buyContentCostController || buyContentCostController->Cost < 0) return;
    // Paid before the price grows: at cost 100 and step 20, 100 is taken and the next price is
    // 120.
    resourceManager->AddResourceCount(ResourceType::Money, MoneySource::Buy, -buyContentCostController->Cost);
    buyContentCostController->GrowinUpCost();
    // The higher price needs a fresh answer: 150 money covers 100, but the 50 left does not cover
    // 120.
    UpdateIsEnoughButton();
    ChangeIsEnough.Raise(IsEnoughMoney);
}

void ButtonEnoughMoneyChecker::OnResourcePartValueChanged(ResourceType type, MoneySource /*source*/, int /*changeCount*/) {
    if (type != ResourceType::Money) return;
    UpdateIsEnoughButton();
    ChangeIsEnough.Raise(IsEnoughMoney);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ButtonEnoughMoneyChecker> kButtonEnoughMoneyCheckerType{"ButtonEnoughMoneyChecker", [](auto& t) {
    t.template Requires<Quarrix::Roadsiege::BuyContentCostController, engine::Button>();
}};
}  // namespace
