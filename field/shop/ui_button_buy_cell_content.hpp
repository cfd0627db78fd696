#pragma once
// The buy-car button: pressable while there is a free open cell and the money covers the car price.
// A press raises "BuyNewCellContent" with the price about to be paid. While no car can be bought the
// fight button pulses.
#include "core/ui_base/tutorial_pointer.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/ref.hpp"

class VisualBuyButtonComponent;

namespace Quarrix::Roadsiege {

class ButtonEnoughMoneyChecker;
class ButtonStartFight;
class BuyContentCostController;

class UIButtonBuyCellContent : public UIBaseButton, public ITutorialButton {
public:
    engine::Ref<ButtonEnoughMoneyChecker> enoughMoneyChecker;
    engine::Ref<::VisualBuyButtonComponent> visualComponent;
    engine::Ref<Roadsiege::ButtonStartFight> buttonStartFight;
    engine::Ref<ButtonTutorialComponent> tutorialComponent;
    engine::Ref<Roadsiege::BuyContentCostController> costController;
    int freeCellsCount = 1;

    engine::Button* Button() const override { return UIBaseButton::Button(); }
    ButtonTutorialComponent* TutorialComponent() const override { return tutorialComponent.Get(); }
    Roadsiege::BuyContentCostController* BuyContentCostController() const { return costController.Get(); }

    void AwakeInit() override;
    void UpdateEnableButton(int freeCellCount);
    void OnChangeIsEnoughMoney(bool isEnough);
    void ActivateByDragHandler(int freeCellCount);
    void OnClick() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
