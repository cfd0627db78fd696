#pragma once
// The tutorial steps that ask for one press of a gameplay-screen button: they show the button's own
// pointer while they run and complete on the next press of that button.
//
// A press that completes one step may start the next (two purchases in a row): the next step's own
// press listener runs in that same press, so a step ignores the press of the frame it started in,
// or one press would complete both.
#include <cstdint>
#include <string>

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
    std::uint64_t StartedFrame() const { return startedFrame; }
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

// Points at the gameplay screen's buy-car button. Before the fight no money comes in, and a cell
// frees only by a merge: when the money is below the car's price, or the open cells are full and no two
// cars can merge, no purchase can happen before the fight, and the fight button is hidden until a
// later step. The step then gives way (logged) as the merge step does when no merge is left, rather
// than hold the level for ever; a record or content that starts a level so is the only way there.
class ClickBuyCarTutorial : public BaseClickButtonTutorial {
public:
    void InitButton() override;
    // Why no car can be bought before the fight, or empty while one can (or the fight is on).
    std::string WhyNoPurchaseCanHappen() const;

protected:
    void Update() override;
};

// Points at the fight button, which it keeps hidden until its step starts.
class ClickFightButtonTutorial : public BaseClickButtonTutorial {
public:
    void InitButton() override;
    void StartTutorial() override;
};

}  // namespace Quarrix::Roadsiege
