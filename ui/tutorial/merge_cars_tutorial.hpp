#pragma once
// The tutorial step that asks for a merge: the gameplay screen's merge pointer glides from one car to
// another of the same level, and any merge the player makes while the step runs completes it.
//
// The cars it points at may go while it waits (merged with a third car, driven off, or never there
// because the field was not saved mid-level): it then looks again for a pair of equal cars, every
// frame, and follows a car moved to another cell. Without such a pair it hides the pointer and waits
// for the player to buy one; when no car can be bought either, the step gives up and completes, so
// the fight step still shows the fight button and the player is never left without one.
#include "core/ui_base/tutorial_pointer.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "ui/tutorial/base_tutorial_part.hpp"

namespace engine {
class Camera;
}

namespace Quarrix::Roadsiege {

class BaseCellContent;
class Cell;

class MergeCarsTutorial : public BaseTutorialPart {
public:
    engine::Ref<BaseCellContent> firstCellContent;
    engine::Ref<BaseCellContent> secondCellContent;
    engine::Ref<UITutorialPointer> tutroialPointer;
    engine::Ref<engine::Camera> mainCamera;

    void Init(int index) override;
    void StartTutorial() override;
    void EndTutorial() override;
    // Shows the pointer gliding between the screen positions of two world points.
    void ActivateTutorialPoint(engine::Vec3 firstWorldPosition, engine::Vec3 secondWorldPosition);
    void OnMergeComplete();
    void OnMergeCar(int mergeIndex);

    BaseCellContent* FirstCellContent() const { return firstCellContent.Get(); }
    BaseCellContent* SecondCellContent() const { return secondCellContent.Get(); }
    UITutorialPointer* TutroialPointer() const { return tutroialPointer.Get(); }

protected:
    void Update() override;
    void OnDisable() override;

private:
    // The first two cars of one level that can still merge, in the field's filling order.
    bool PickTargets();
    void ReleaseTargets();
    bool TargetsStillHold() const;
    void PointAtTargets();
    void SetPointerShown(bool shown);
    void ListenToMerges(bool listen);

    engine::Ref<Cell> firstCell;  // where the pointer was last put
    engine::Ref<Cell> secondCell;
    bool isListeningToMerges = false;
};

}  // namespace Quarrix::Roadsiege
