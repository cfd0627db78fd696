/*
 * Carries the tutorial from one step to the next. Awake collects the steps, Start prepares them
 * from the saved index and starts the active one, and completions come back through
 * OnTutorialComplete, which saves progress and either moves on or destroys the tutorial.
 * ActiveTutorialIndex points into tutorialObjects, so the list must be filled before InitTutorial
 * runs.
 */
#include "ui/tutorial/tutorial_control.hpp"

#include <string>

#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "ui/tutorial/base_tutorial_part.hpp"

namespace Quarrix {
namespace {
SaveLoadController* GameSave() {
    GameManager* game = GameManager::Instance();
    return game ? game->MSaveLoad() : nullptr;
}
}  // namespace

void TutorialControl::Awake() {
    tutorialObjects.clear();
    for (BaseTutorialPart* part : GetNode()->GetComponentsInChildren<BaseTutorialPart>(false)) tutorialObjects.emplace_back(part);
}

void TutorialControl::Start() {
    InitTutorial();
    StartTutorial();
}

void TutorialControl::OnDisable() {
    if (isInit) UnsubscribeAll();
}

BaseTutorialPart* TutorialControl::ActiveTutorialTarget() const {
    if (ActiveTutorialIndex < 0 || ActiveTutorialIndex >= static_cast<int>(tutorialObjects.size())) return nullptr;
    return tutorialObjects[static_cast<std::size_t>(ActiveTutorialIndex)].Get();
}

void TutorialControl::InitTutorial() {
    if (isInit) return;
    SaveLoadController* save = GameSave();
    ActiveTutorialIndex = save ? save->GetTutorialIndex() : 0;
    if (ActiveTutorialIndex < 0) {
        // Only a damaged record says so; no step would ever start and the fight button would stay hidden.
        engine::log::Warning("TutorialControl: the stored tutorial step " + std::to_string(ActiveTutorialIndex) + " is negative; starting from step 0");
        ActiveTutorialIndex = 0;
    }
    const int count = static_cast<int>(tutorialObjects.size());
    if (ActiveTutorialIndex >= count) {
        // Done before: nothing is prepared, so no step hides the fight button.
        DestroyTutorial();
        return;
    }
    for (int i = 0; i < count; ++i) {
        BaseTutorialPart* part = tutorialObjects[static_cast<std::size_t>(i)].Get();
        if (!part) continue;
        part->Init(i);
        // With 4 steps and a saved index of 2, steps 0 and 1 are prepared and ended at once, steps
        // 2 and 3 are subscribed, and StartTutorial starts step 2.
        if (i < ActiveTutorialIndex) part->EndTutorial();
        else part->TutorialCompleteAction.Add(this, &TutorialControl::OnTutorialComplete);
    }
    isInit = true;
}

void TutorialControl::StartTutorial() {
    // isInit stays false when InitTutorial found the tutorial already done, so nothing starts on a
    // node that is being destroyed.
    if (!isInit) return;
    if (ActiveTutorialIndex >= static_cast<int>(tutorialObjects.size())) {
        DestroyTutorial();
        return;
    }
    if (BaseTutorialPart* part = ActiveTutorialTarget()) part->StartTutorial();
}

void TutorialControl::OnTutorialComplete(int tutorialIndex, bool isForce, bool isSave) {
    if (!GameManager::Instance()) return;
    InitTutorial();
    // With step 1 active, a completion of step 3 is dropped unless forced; forced, 3 becomes the
    // active step and 4 the index to save.
    if (tutorialIndex != ActiveTutorialIndex) {
        if (!isForce) return;
        ActiveTutorialIndex = tutorialIndex;
    }
    // Saved before the end check so that the last step counts too: of 4 steps, step 3 stores 4,
    // and an InitTutorial that reads it back sees 4 >= 4 and removes the tutorial.
    if (isSave)
        if (SaveLoadController* save = GameSave()) save->SetTutorialIndex(ActiveTutorialIndex + 1);
    if (ActiveTutorialIndex >= static_cast<int>(tutorialObjects.size()) - 1) {
        DestroyTutorial();
        return;
    }
    // Otherwise a forced step that announced itself again would pull the index back to it.
    if (BaseTutorialPart* done = ActiveTutorialTarget()) done->TutorialCompleteAction.Remove(this, &TutorialControl::OnTutorialComplete);
    ++ActiveTutorialIndex;
    BaseTutorialPart* next = ActiveTutorialTarget();
    if (!next || next->CheckIsDone()) return;
    next->StartTutorial();
}

// Also calls Remove on steps that were never subscribed or are already removed, so it relies on
// Remove accepting an absent handler.
void TutorialControl::UnsubscribeAll() {
    for (const auto& ref : tutorialObjects)
        if (BaseTutorialPart* part = ref.Get()) part->TutorialCompleteAction.Remove(this, &TutorialControl::OnTutorialComplete);
}

void TutorialControl::DestroyTutorial() {
    UnsubscribeAll();
    GetWorld().Destroy(GetNode());
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::TutorialControl> kTutorialControlType{"TutorialControl"};
}  // namespace
