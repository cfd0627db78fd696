#pragma once
// The fight button: raises "StartFight" and hides itself, so a fight starts at most once per level
// (the gameplay screen shows it again at the next level). It pulses while no car can be bought.
#include "core/ui_base/tutorial_pointer.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/ref.hpp"

class LoopScaleEffect;

namespace Quarrix::Roadsiege {

class ButtonStartFight : public UIBaseButton, public ITutorialButton {
public:
    engine::Ref<ButtonTutorialComponent> tutorialComponent;
    engine::Ref<::LoopScaleEffect> loopScaleEffect;

    engine::Button* Button() const override { return UIBaseButton::Button(); }
    ButtonTutorialComponent* TutorialComponent() const override { return tutorialComponent.Get(); }

    void AwakeInit() override;
    void OnClick() override;
    void EnableLoopScaleEffect();
    void DisableLoopScaleEffect();
};

}  // namespace Quarrix::Roadsiege
