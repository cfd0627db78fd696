#pragma once
// One step of a tutorial: prepared by the sequencer with its index, started when its turn comes, and
// completed by the player doing what it asks, which it announces through TutorialCompleteAction.
#include "core/util/notification.hpp"
#include "engine/core/component.hpp"

namespace Quarrix {

class BaseTutorialPart : public engine::Component {
public:
    // Authored. isForce: completing this step makes it the active one even if the sequencer thought
    // another was. isSave: completing it stores the next step's index in the save record.
    bool isForce = false;
    bool isSave = true;
    int Index = 0;
    // (index, isForce, isSave), in subscription order.
    Notification<int, bool, bool> TutorialCompleteAction;

    virtual void Init(int index);
    virtual void StartTutorial();
    // Hides the step for good: its node is deactivated.
    virtual void EndTutorial();
    virtual bool CheckIsDone();
    void TutorialComplete();

    bool IsActiveTutorial() const { return isActiveTutorial; }

protected:
    bool isActiveTutorial = false;
};

}  // namespace Quarrix
