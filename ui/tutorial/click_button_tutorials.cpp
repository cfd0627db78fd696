/*
 * Runs the tutorial steps that wait for one press of a gameplay-screen button. Init lets the
 * derived step choose its button through InitButton, then takes that button's pointer and attaches
 * a press listener; StartTutorial shows the pointer, and an accepted press ends in
 * TutorialComplete. The buy step also checks on every update whether a purchase is still possible
 * and completes itself when none is. The fight step keeps its button's node inactive from Init
 * until its turn.
 */
#include "ui/tutorial/click_button_tutorials.hpp"

#include <map>

#include "config/core_config.hpp"
#include "config/merge_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/button.hpp"
#include "field/shop/button_start_fight.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace Quarrix::Roadsiege {
namespace {
GamePlayScreen* Gameplay() {
    GameManager* game = GameManager::Instance();
    UIManager* ui = game ? game->UiManager() : nullptr;
    return ui ? ui->GamePlayScreen() : nullptr;
}
}  // namespace

void BaseClickButtonTutorial::Init(int index) {
    BaseTutorialPart::Init(index);
    InitButton();
    ITutorialButton* target = tutorialButton.Get();
    if (!target) {
        engine::log::Error("BaseClickButtonTutorial on '" + GetNode()->Name() + "': the gameplay screen has no button for this step");
        return;
    }
    ButtonTutorialComponent* companion = target->TutorialComponent();
    tutorialPointer = companion ? companion->TutorialPointer() : nullptr;
    SetPointerShown(false);
    engine::Button* button = target->Button();
    // An id of 0 means no listener is attached, so a repeated Init does not add a second one and
    // count a press twice.
    if (!button || pressListenerId != 0) return;
    // The button belongs to the screen and may outlive this step, so the callback holds a Ref and
    // tests it instead of keeping a bare pointer.
    engine::Ref<BaseClickButtonTutorial> self(this);
    pressListenerId = button->AddListener([self] {
        if (self) self->OnClickButton();
    });
    listenedButton = button;
}

void BaseClickButtonTutorial::StartTutorial() {
    BaseTutorialPart::StartTutorial();
    startedFrame = GetWorld().time.frameCount;
    SetPointerShown(true);
}

void BaseClickButtonTutorial::EndTutorial() {
    BaseTutorialPart::EndTutorial();
    SetPointerShown(false);
}

void BaseClickButtonTutorial::OnClickButton() {
    // The listener is attached from Init on, so presses made before this step's turn arrive here
    // too and are dropped.
    if (!isActiveTutorial || GetWorld().time.frameCount == startedFrame) return;
    TutorialComplete();
}

void BaseClickButtonTutorial::OnDisable() {
    // A step that goes while it runs (its level left, the tutorial ended) takes its pointer with it.
    if (isActiveTutorial) SetPointerShown(false);
    // Removed from the button that was actually listened to, not from whatever tutorialButton
    // holds now. Resetting the id lets a later Init attach again.
    if (engine::Button* button = listenedButton.Get()) button->RemoveListener(pressListenerId);
    listenedButton.Reset();
    pressListenerId = 0;
}

void BaseClickButtonTutorial::SetPointerShown(bool shown) {
    if (UITutorialPointer* pointer = tutorialPointer.Get()) pointer->SetShown(shown);
}

void ClickBuyCarTutorial::InitButton() {
    GamePlayScreen* screen = Gameplay();
    tutorialButton = screen ? screen->BuyCellContentButton() : nullptr;
}

// Tests money first, then free cells, then mergeable pairs, and returns at the first answer. The
// text it returns goes into the log; an empty string tells Update to keep waiting.
std::string ClickBuyCarTutorial::WhyNoPurchaseCanHappen() const {
    GameManager* game = GameManager::Instance();
    LevelManager* levels = game ? game->LevelManager() : nullptr;
    const LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    const GameField* field = level ? level->GameField() : nullptr;
    const DragCellsManager* cells = field ? field->DragCellsManager() : nullptr;
    const auto* buy = dynamic_cast<const UIButtonBuyCellContent*>(tutorialButton.Get());
    const BuyContentCostController* price = buy ? buy->BuyContentCostController() : nullptr;
    const Quarrix::ResourceManager* money = game ? game->ResourceManager() : nullptr;
    // Anything that cannot be found counts as no reason, so the step waits rather than giving way
    // on incomplete knowledge.
    if (!level || level->LevelState() != LevelState::Start || !cells || !price || !money) return std::string();
    const int have = money->GetResourceCount(ResourceType::Money);
    // Having exactly the price is enough: at a cost of 100, 99 gives a reason and 100 goes on to
    // the cell check.
    if (have < price->Cost)
        return "a car costs " + std::to_string(price->Cost) + " and the money is " + std::to_string(have) + ", and none comes in before the fight";
    if (cells->GetFreeCellCount() > 0) return std::string();
    const CoreMergeConfig* merges = game->coreConfig ? game->CoreConfig().CoreMergeConfig() : nullptr;
    // Index of the highest merge level, whose cars cannot merge. With 5 configs top is 4, so only
    // cars of index 0 to 3 are counted below. Without a config it is 0 and no car is counted.
    const int top = merges ? merges->MergeConfigsCount() - 1 : 0;
    // Counts cars per merge level and stops at the first level that reaches two. Cars of levels 0,
    // 1, 1 end the search at the third car, as that pair can merge and free a cell.
    std::map<int, int> carsOfLevel;
    for (const BaseCellContent* car : cells->GetAllFillCells())
        if (const IMergable* merge = car ? car->MergeComponent() : nullptr; merge && merge->MergeIndex() >= 0 && merge->MergeIndex() < top)
            if (++carsOfLevel[merge->MergeIndex()] >= 2) return std::string();
    return "every open cell holds a car and no two of them can merge to free one";
}

void ClickBuyCarTutorial::Update() {
    // From the frame after the step starts: the prices and the money are all in place by then.
    if (!isActiveTutorial || GetWorld().time.frameCount <= StartedFrame()) return;
    const std::string why = WhyNoPurchaseCanHappen();
    if (why.empty()) return;
    engine::log::Warning("ClickBuyCarTutorial on '" + GetNode()->Name() + "': no car can be bought before the fight (" + why +
                         "); the buy step gives way");
    // Giving way uses the same completion call as a press, so the sequencer is told in the usual
    // manner.
    TutorialComplete();
}

void ClickFightButtonTutorial::InitButton() {
    GamePlayScreen* screen = Gameplay();
    Roadsiege::ButtonStartFight* fight = screen ? screen->ButtonStartFight() : nullptr;
    tutorialButton = fight;
    // Init has to run for this step before play reaches it, because this is where the button gets
    // hidden.
    if (fight) fight->GetNode()->SetActive(false);
}

void ClickFightButtonTutorial::StartTutorial() {
    BaseClickButtonTutorial::StartTutorial();
    // The button is held as ITutorialButton, so it is cast back to reach its node. With no button
    // found in Init nothing is shown.
    if (ITutorialButton* target = tutorialButton.Get())
        if (auto* fight = dynamic_cast<Roadsiege::ButtonStartFight*>(target)) fight->GetNode()->SetActive(true);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::BaseClickButtonTutorial> kBaseClickButtonTutorialType{"BaseClickButtonTutorial", [](auto& t) {
    t.template Inherit<Quarrix::BaseTutorialPart>();
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::ClickBuyCarTutorial> kClickBuyCarTutorialType{"ClickBuyCarTutorial", [](auto& t) {
    t.template Inherit<Quarrix::Roadsiege::BaseClickButtonTutorial>();
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::ClickFightButtonTutorial> kClickFightButtonTutorialType{"ClickFightButtonTutorial", [](auto& t) {
    t.template Inherit<Quarrix::Roadsiege::BaseClickButtonTutorial>();
}};
}  // namespace
