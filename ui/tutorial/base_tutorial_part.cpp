/*
 * Holds the basic life of one tutorial step: it is given an index, started, then ended, with
 * completion announced to whoever listens.
 */
#include "ui/tutorial/base_tutorial_part.hpp"

#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

// TutorialComplete reports this index, so Init has to come before it.
void BaseTutorialPart::Init(int index) { Index = index; }

void BaseTutorialPart::StartTutorial() { isActiveTutorial = true; }

void BaseTutorialPart::EndTutorial() {
    isActiveTutorial = false;
    GetNode()->SetActive(false);
}

bool BaseTutorialPart::CheckIsDone() { return false; }

void BaseTutorialPart::TutorialComplete() {
    isActiveTutorial = false;
    EndTutorial();
    // Raised last, so a listener that starts another step finds this one already ended.
    TutorialCompleteAction.Raise(Index, isForce, isSave);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::BaseTutorialPart> kBaseTutorialPartType{"BaseTutorialPart", [](auto& t) {
    t.Field("isForce", &Quarrix::BaseTutorialPart::isForce).Field("isSave", &Quarrix::BaseTutorialPart::isSave);
}};
}  // namespace
