#pragma once
// Whether the money covers a buy button's price, kept up to date on every money change, and the
// payment when the button is pressed. Its press listener is added after the button's own, so the
// button reads the price before this pays it and raises it.
#include "core/save/resource_types.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "core/util/notification.hpp"

namespace engine {
class Button;
}

namespace Quarrix {
class ResourceManager;
}

namespace Quarrix::Roadsiege {

class BuyContentCostController;

class ButtonEnoughMoneyChecker : public engine::Component {
public:
    engine::Ref<Roadsiege::BuyContentCostController> buyContentCostController;
    engine::Ref<ResourceManager> resourceManager;
    engine::Ref<engine::Button> button;
    bool IsEnoughMoney = false;
    // After each recomputation caused by a money change, the first frame or a purchase.
    Notification<bool> ChangeIsEnough;

    // The price of the cost controller on this node (0 without one).
    int Cost() const;

    void EnableInit();
    void UpdateIsEnoughButton();
    void OnClick();
    void OnResourcePartValueChanged(ResourceType type, MoneySource source, int changeCount);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    int pressListenerId = 0;
};

}  // namespace Quarrix::Roadsiege
