#pragma once
// The open-row button: pressable while the money covers the row price; a press raises "BuyNewRow".
// When it is shown at all is decided by UIDragCellsHandler.
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/ref.hpp"

class VisualBuyButtonComponent;

namespace Quarrix::Roadsiege {

class ButtonEnoughMoneyChecker;

class ButtonOpenNewRow : public UIBaseButton {
public:
    engine::Ref<ButtonEnoughMoneyChecker> enoughMoneyChecker;
    engine::Ref<::VisualBuyButtonComponent> visualComponent;

    void AwakeInit() override;
    void UpdateEnableButton();
    void OnChangeIsEnough(bool isEnough);
    void OnClick() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
