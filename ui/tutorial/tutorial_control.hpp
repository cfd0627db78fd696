#pragma once
// The sequencer of a level's tutorial: the step components on the nodes below it, in tree order, run
// one after the other. The index of the step to run next is kept in the save record, so a player who
// leaves mid-tutorial comes back to the same step; the game manager sets it back to 0 on a win.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {

class BaseTutorialPart;

class TutorialControl : public engine::Component {
public:
    std::vector<engine::Ref<BaseTutorialPart>> tutorialObjects;
    int ActiveTutorialIndex = 0;

    // The step at ActiveTutorialIndex, or none past the end.
    BaseTutorialPart* ActiveTutorialTarget() const;

    void InitTutorial();
    void StartTutorial();
    void OnTutorialComplete(int tutorialIndex, bool isForce, bool isSave);
    // Ends the whole tutorial: its node, with every step below it, is destroyed.
    void DestroyTutorial();

    bool IsInit() const { return isInit; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void UnsubscribeAll();
    bool isInit = false;
};

}  // namespace Quarrix
