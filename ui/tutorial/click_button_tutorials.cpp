#include "ui/tutorial/click_button_tutorials.hpp"

#include "core/flow/game_manager.hpp"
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
    if (!button || pressListenerId != 0) return;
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
    if (!isActiveTutorial || GetWorld().time.frameCount == startedFrame) return;
    TutorialComplete();
}

void BaseClickButtonTutorial::OnDisable() {
    // A step that goes while it runs (its level left, the tutorial ended) takes its pointer with it.
    if (isActiveTutorial) SetPointerShown(false);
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

void ClickFightButtonTutorial::InitButton() {
    GamePlayScreen* screen = Gameplay();
    Roadsiege::ButtonStartFight* fight = screen ? screen->ButtonStartFight() : nullptr;
    tutorialButton = fight;
    if (fight) fight->GetNode()->SetActive(false);
}

void ClickFightButtonTutorial::StartTutorial() {
    BaseClickButtonTutorial::StartTutorial();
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
