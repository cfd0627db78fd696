#include "ui/feedback/car_pop_up.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "core/ui_base/tutorial_pointer.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarPopUpIconsManager::AwakeInit() {
    carPopUpIcons.clear();
    for (CarPopUpIcon* icon : GetNode()->GetComponentsInChildren<CarPopUpIcon>(true)) carPopUpIcons.emplace_back(icon);
}

void CarPopUpIconsManager::OpenIcon(int iconIndex) {
    if (iconIndex < 0 || iconIndex >= static_cast<int>(carPopUpIcons.size())) return;
    HideAllIcons();
    if (CarPopUpIcon* icon = carPopUpIcons[static_cast<std::size_t>(iconIndex)].Get()) icon->GetNode()->SetActive(true);
}

void CarPopUpIconsManager::HideAllIcons() {
    for (const auto& ref : carPopUpIcons)
        if (CarPopUpIcon* icon = ref.Get()) icon->GetNode()->SetActive(false);
}

void OpenNewCarPopUp::AwakeInit() {
    iconsManager = GetNode()->GetComponentInChildren<CarPopUpIconsManager>(true);
    if (CarPopUpIconsManager* icons = iconsManager.Get()) icons->AwakeInit();
}

void OpenNewCarPopUp::Show(int iconIndex) {
    GetWorld().time.timeScale = 0.f;
    if (CarPopUpIconsManager* icons = iconsManager.Get()) icons->OpenIcon(iconIndex);
    GetNode()->SetActive(true);
    VeilTutorialPointers(true);
}

void OpenNewCarPopUp::Hide() {
    GetNode()->SetActive(false);
    GetWorld().time.timeScale = 1.f;
    VeilTutorialPointers(false);
}

void OpenNewCarPopUp::VeilTutorialPointers(bool veiled) {
    engine::World& world = GetWorld();
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        for (UITutorialPointer* pointer : world.Root(i)->GetComponentsInChildren<UITutorialPointer>(true)) pointer->SetVeiled(veiled);
}

bool OpenNewCarPopUp::IsShown() const { return GetNode()->ActiveInHierarchy(); }

void CarPopUpEventHandler::Awake() {
    openNewCarPopUp = GetNode()->GetComponentInChildren<OpenNewCarPopUp>(true);
    if (OpenNewCarPopUp* popUp = openNewCarPopUp.Get()) popUp->AwakeInit();
}

void CarPopUpEventHandler::Start() {
    GameManager* game = GameManager::Instance();
    mSaveLoad = game ? game->MSaveLoad() : nullptr;
}

void CarPopUpEventHandler::OnEnable() { EventManager::StartListening(MergeEvents::MergeCar, this, &CarPopUpEventHandler::OnMergeCar); }

void CarPopUpEventHandler::OnDisable() { EventManager::StopListening(MergeEvents::MergeCar, this, &CarPopUpEventHandler::OnMergeCar); }

void CarPopUpEventHandler::OnMergeCar(int mergeIndex) {
    // A merge in the handler's first frame comes before its own first frame.
    if (!mSaveLoad)
        if (GameManager* game = GameManager::Instance()) mSaveLoad = game->MSaveLoad();
    SaveLoadController* save = mSaveLoad.Get();
    OpenNewCarPopUp* popUp = openNewCarPopUp.Get();
    if (!save || save->GetLastOpenIndex() >= mergeIndex) return;
    save->SetLastOpenIndex(mergeIndex);
    if (popUp) popUp->Show(mergeIndex);
}

void CloseCarPopUpButton::AwakeInit() {
    if (isInit) return;
    UIBaseButton::AwakeInit();
    openNewCarPopUp = GetNode()->GetComponentInParent<OpenNewCarPopUp>();
}

void CloseCarPopUpButton::OnClick() {
    UIBaseButton::OnClick();
    if (OpenNewCarPopUp* popUp = openNewCarPopUp.Get()) popUp->Hide();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarPopUpIcon> kCarPopUpIconType{"CarPopUpIcon"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarPopUpIconsManager> kCarPopUpIconsManagerType{"CarPopUpIconsManager"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::OpenNewCarPopUp> kOpenNewCarPopUpType{"OpenNewCarPopUp"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarPopUpEventHandler> kCarPopUpEventHandlerType{"CarPopUpEventHandler"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::CloseCarPopUpButton> kCloseCarPopUpButtonType{"CloseCarPopUpButton", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseButton>();
    t.template RequiresAbove<Quarrix::Roadsiege::OpenNewCarPopUp>();
}};
}  // namespace
