/*
 * Runs the tutorial step that asks the player to merge two cars, with a pointer gliding from one
 * to the other. PickTargets finds a pair that can merge, PointAtTargets turns their marks into
 * screen points, and Update rechecks the pair each frame, since cars can be moved, merged or
 * removed meanwhile. Completion comes from a merge of the chosen cars, from the MergeCar event, or
 * from Update when no pair is left and no car can be bought. Subscriptions on the cars and on the
 * event bus must be undone before the step goes, which OnDisable does.
 */
#include "ui/tutorial/merge_cars_tutorial.hpp"

#include <vector>

#include "config/core_config.hpp"
#include "config/merge_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"
#include "ui/tutorial/cell_content_tutorial_component.hpp"

namespace Quarrix::Roadsiege {
namespace {
GamePlayScreen* Gameplay() {
    GameManager* game = GameManager::Instance();
    UIManager* ui = game ? game->UiManager() : nullptr;
    return ui ? ui->GamePlayScreen() : nullptr;
}

LevelController* CurrentLevel() {
    GameManager* game = GameManager::Instance();
    LevelManager* levels = game ? game->LevelManager() : nullptr;
    return levels ? levels->CurrentLevel() : nullptr;
}

std::vector<BaseCellContent*> FilledCells() {
    LevelController* level = CurrentLevel();
    GameField* field = level ? level->GameField() : nullptr;
    DragCellsManager* cells = field ? field->DragCellsManager() : nullptr;
    return cells ? cells->GetAllFillCells() : std::vector<BaseCellContent*>{};
}

// One past the highest merge level; cars at the highest level never merge.
int MergeLevelCount() {
    GameManager* game = GameManager::Instance();
    const CoreMergeConfig* merges = game && game->coreConfig ? game->CoreConfig().CoreMergeConfig() : nullptr;
    // Zero means the count is unknown, and PickTargets then applies no upper limit.
    return merges ? merges->MergeConfigsCount() : 0;
}

// Gives -1 for a null content or one that has no merge component, which PickTargets skips as not
// mergeable.
int LevelOf(const BaseCellContent* content) {
    const IMergable* merge = content ? content->MergeComponent() : nullptr;
    return merge ? merge->MergeIndex() : -1;
}

// The link is checked both ways: the car names a cell and that cell names the car. A car whose
// cell already holds something else fails, even if it still remembers the cell.
bool StandsInItsCell(const BaseCellContent* content) {
    if (!content || content->GetNode()->IsDestroyed()) return false;
    const Cell* cell = content->ActiveCell();
    return cell && cell->CellContent() == content;
}

// Relies on the buy button's own interactable state, including its parents', instead of working
// out prices and cells again. A missing screen or button counts as unable to buy.
bool CanBuyACar() {
    GamePlayScreen* screen = Gameplay();
    UIButtonBuyCellContent* buy = screen ? screen->BuyCellContentButton() : nullptr;
    const engine::Button* button = buy ? buy->Button() : nullptr;
    return button && button->IsInteractableInHierarchy();
}
}  // namespace

void MergeCarsTutorial::Init(int index) {
    BaseTutorialPart::Init(index);
    mainCamera = engine::Camera::Main(GetWorld());
    GamePlayScreen* screen = Gameplay();
    tutroialPointer = screen ? screen->MergeTutorialPointer() : nullptr;
    SetPointerShown(false);
}

void MergeCarsTutorial::StartTutorial() {
    BaseTutorialPart::StartTutorial();
    // Besides the chosen pair, the step listens for merges in general, so the player may merge a
    // different pair and still complete it.
    ListenToMerges(true);
    if (PickTargets()) PointAtTargets();
}

void MergeCarsTutorial::EndTutorial() {
    BaseTutorialPart::EndTutorial();
    ListenToMerges(false);
    SetPointerShown(false);
}

// Takes the first pair of equal level in the order the cells are listed: for levels 2, 0, 1, 0 it
// picks the second and fourth cars. Returns false, with no targets held, when there is no such
// pair.
bool MergeCarsTutorial::PickTargets() {
    ReleaseTargets();
    const std::vector<BaseCellContent*> cars = FilledCells();
    const int levels = MergeLevelCount();
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const int level = LevelOf(cars[i]);
        // With 5 merge levels a car of level 4 is skipped, as it has nothing to merge into.
        if (level < 0 || (levels > 0 && level >= levels - 1) || !StandsInItsCell(cars[i])) continue;
        for (std::size_t j = i + 1; j < cars.size(); ++j) {
            if (LevelOf(cars[j]) != level || !StandsInItsCell(cars[j])) continue;
            firstCellContent = cars[i];
            secondCellContent = cars[j];
            for (BaseCellContent* car : {cars[i], cars[j]}) {
                // Both cars are subscribed because either may be the one that reports the merge.
                // The release at the top of PickTargets keeps a car from being subscribed twice.
                car->MergeComponent()->MergeComplete().Add(this, &MergeCarsTutorial::OnMergeComplete);
                car->AwakeInit();
            }
            return true;
        }
    }
    return false;
}

// The handlers are removed before the references are reset, as the cars could not be reached
// afterwards. A car that is already gone is passed over.
void MergeCarsTutorial::ReleaseTargets() {
    for (BaseCellContent* car : {firstCellContent.Get(), secondCellContent.Get()})
        if (IMergable* merge = car ? car->MergeComponent() : nullptr) merge->MergeComplete().Remove(this, &MergeCarsTutorial::OnMergeComplete);
    firstCellContent.Reset();
    secondCellContent.Reset();
    firstCell.Reset();
    secondCell.Reset();
}

// Equal levels are tested again because one car of the pair may have merged with a third and
// changed level.
bool MergeCarsTutorial::TargetsStillHold() const {
    const BaseCellContent* first = firstCellContent.Get();
    const BaseCellContent* second = secondCellContent.Get();
    return StandsInItsCell(first) && StandsInItsCell(second) && LevelOf(first) == LevelOf(second);
}

void MergeCarsTutorial::PointAtTargets() {
    BaseCellContent* first = firstCellContent.Get();
    BaseCellContent* second = secondCellContent.Get();
    if (!first || !second) return;
    // Remembers the cells the pointer is drawn for, so that Update can notice a move. This is done
    // before the check for marks, or a car without them would bring Update back here every frame.
    firstCell = first->ActiveCell();
    secondCell = second->ActiveCell();
    const CellContentTutorialComponent* from = first->CellContentTutorialComponent();
    const CellContentTutorialComponent* to = second->CellContentTutorialComponent();
    if (!from || !to) {
        SetPointerShown(false);  // a car without its tutorial marks: the step runs without a pointer
        return;
    }
    ActivateTutorialPoint(from->FirstTutorialPosition(), to->SecondTutorialPosition());
}

void MergeCarsTutorial::ActivateTutorialPoint(engine::Vec3 firstWorldPosition, engine::Vec3 secondWorldPosition) {
    SetPointerShown(true);
    UITutorialPointer* pointer = tutroialPointer.Get();
    ::MoveBetweenPointsAnimation* glide = pointer ? pointer->MoveBetweenPointsAnimation() : nullptr;
    if (!glide) return;
    // Looked up again if Init found no camera or the one it found is gone.
    if (!mainCamera) mainCamera = engine::Camera::Main(GetWorld());
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    // The interface lives in screen pixels at depth 0; the camera's depth is of no use to it.
    engine::Vec3 a = camera->WorldToScreenPoint(firstWorldPosition);
    engine::Vec3 b = camera->WorldToScreenPoint(secondWorldPosition);
    a.z = 0.f;
    b.z = 0.f;
    glide->InitAnimationsPoint(a, b);
    glide->StartAnimation();
}

void MergeCarsTutorial::Update() {
    if (!isActiveTutorial) return;
    if (TargetsStillHold()) {
        const BaseCellContent* first = firstCellContent.Get();
        const BaseCellContent* second = secondCellContent.Get();
        // The pair is still good but a car has changed cell, so the glide is set up anew. While
        // both stay put the animation is left alone, as restarting it each frame would keep it at
        // its beginning.
        if (first->ActiveCell() != firstCell.Get() || second->ActiveCell() != secondCell.Get()) PointAtTargets();
        return;
    }
    if (PickTargets()) {
        PointAtTargets();
        return;
    }
    SetPointerShown(false);
    const LevelController* level = CurrentLevel();
    // No pair is left. While a car can be bought the player may still make one, so the step waits;
    // it also waits when there is no level or the level has finished.
    if (level && level->LevelState() != LevelState::Finish && !CanBuyACar()) TutorialComplete();
}

void MergeCarsTutorial::OnMergeComplete() {
    if (!isActiveTutorial) return;
    // Takes the handler off both cars first, so the partner's own notification cannot complete the
    // step again.
    ReleaseTargets();
    TutorialComplete();
}

// The level of the merge does not matter: whichever cars merged, the player has done what was
// asked.
void MergeCarsTutorial::OnMergeCar(int /*mergeIndex*/) {
    if (!isActiveTutorial) return;
    ReleaseTargets();
    TutorialComplete();
}

// A step that is not active leaves the pointer alone, since another step may be showing it, but it
// still drops its subscriptions.
void MergeCarsTutorial::OnDisable() {
    // The pointer is the gameplay screen's: it must not outlive the step that showed it.
    if (isActiveTutorial) SetPointerShown(false);
    ReleaseTargets();
    ListenToMerges(false);
}

void MergeCarsTutorial::SetPointerShown(bool shown) {
    if (UITutorialPointer* pointer = tutroialPointer.Get()) pointer->SetShown(shown);
}

void MergeCarsTutorial::ListenToMerges(bool listen) {
    // EndTutorial and OnDisable may both ask to stop; the flag makes the repeated request do
    // nothing and keeps the handler from being registered twice.
    if (listen == isListeningToMerges) return;
    isListeningToMerges = listen;
    if (listen) EventManager::StartListening(MergeEvents::MergeCar, this, &MergeCarsTutorial::OnMergeCar);
    else EventManager::StopListening(MergeEvents::MergeCar, this, &MergeCarsTutorial::OnMergeCar);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::MergeCarsTutorial> kMergeCarsTutorialType{"MergeCarsTutorial", [](auto& t) {
    t.template Inherit<Quarrix::BaseTutorialPart>();
}};
}  // namespace
