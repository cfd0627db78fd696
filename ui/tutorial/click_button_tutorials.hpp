#pragma once
// The tutorial steps that ask for one press of a gameplay-screen button: they show the button's own
// pointer while they run and complete on the next press of that button.
//
// A press that completes one step may start the next (two purchases in a row): the next step's own
// press listener runs in that same press, so a step ignores the press of the frame it started in,
// or one press would complete both.
#include <cstdint>

#include "core/ui_base/tutorial_pointer.hpp"
#include "engine/core/ref.hpp"
#include "ui/tutorial/base_tutorial_part.hpp"

namespace engine {
class Button;
}

namespace Quarrix::Roadsiege {

class BaseClickButtonTutorial : public BaseTutorialPart {
public:
    engine::Ref<UITutorialPointer> tutorialPointer;

    void Init(int index) override;
    void StartTutorial() override;
    void EndTutorial() override;
    virtual void InitButton() = 0;
    void OnClickButton();

    ITutorialButton* TutorialButton() const { return tutorialButton.Get(); }
    UITutorialPointer* TutorialPointer() const { return tutorialPointer.Get(); }

protected:
    void OnDisable() override;

    engine::Ref<ITutorialButton> tutorialButton;

private:
    void SetPointerShown(bool shown);
    engine::Ref<engine::Button> listenedButton;
    int pressListenerId = 0;
    std::uint64_t startedFrame = 0;
};

// Points at the gameplay screen's buy-car button.
class ClickBuyCarTutorial : public BaseClickButtonTutorial {
public:
    void InitButton() override;
};

// Points at the fight button, which it keeps hidden until its step starts.
class ClickFightButtonTutorial : public BaseClickButtonTutorial {
public:
    void InitButton() override;
    void StartTutorial() override;
};

}  // namespace Quarrix::Roadsiege
