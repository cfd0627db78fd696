#include "ui/settings/setting_button.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"

namespace Quarrix {

void VisualSettingButtonComponent::Awake() { image = GetNode()->GetComponent<engine::Image>(); }

void VisualSettingButtonComponent::UpdateButtonSprite(bool isOn) {
    if (!image) image = GetNode()->GetComponent<engine::Image>();
    if (engine::Image* picture = image.Get()) picture->sprite = isOn ? onButtonSprite : offButtonSprite;
}

void SettingButton::AwakeInit() {
    if (isInit) return;
    UIBaseButton::AwakeInit();
    visualComponent = GetNode()->GetComponent<VisualSettingButtonComponent>();
}

void SettingButton::StartInit() {
    if (isStartInit) return;
    GameManager* game = GameManager::Instance();
    mSaveLoad = game ? game->MSaveLoad() : nullptr;
    if (!mSaveLoad) return;  // tried again at the next press
    isStartInit = true;
    isOn = mSaveLoad->GetIsOnSettingButton(type);
    if (VisualSettingButtonComponent* visual = visualComponent.Get()) visual->UpdateButtonSprite(isOn);
}

void SettingButton::OnEnable() { Refresh(); }

void SettingButton::Refresh() {
    // A switch never shown yet (on a panel that has not been opened) has not run its own set-up.
    AwakeInit();
    StartInit();
    if (!mSaveLoad) return;
    isOn = mSaveLoad->GetIsOnSettingButton(type);
    if (VisualSettingButtonComponent* visual = visualComponent.Get()) visual->UpdateButtonSprite(isOn);
}

void SettingButton::OnClick() {
    UIBaseButton::OnClick();
    Toggle();
}

void SettingButton::Toggle() {
    AwakeInit();
    // A switch pressed before its first frame must not flip a state it has not read yet.
    StartInit();
    isOn = !isOn;
    if (SaveLoadController* save = mSaveLoad.Get()) save->SetIsOnSettingButton(isOn, type);
    if (VisualSettingButtonComponent* visual = visualComponent.Get()) visual->UpdateButtonSprite(isOn);
    EventManager::TriggerEvent(UIEvents::ChangeSettingButtonState, type, isOn);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::VisualSettingButtonComponent> kVisualSettingButtonComponentType{"VisualSettingButtonComponent", [](auto& t) {
    t.Field("onButtonSprite", &Quarrix::VisualSettingButtonComponent::onButtonSprite)
        .Names("sprite")
        .Field("offButtonSprite", &Quarrix::VisualSettingButtonComponent::offButtonSprite)
        .Names("sprite");
    t.template Requires<engine::Image>();
}};
const engine::reflect::ComponentType<Quarrix::SettingButton> kSettingButtonType{"SettingButton", [](auto& t) {
    // "type" names the component in content files, so the switch's type is written under another key.
    t.Field("settingButtonType", &Quarrix::SettingButton::type).Required();
    t.template Inherit<Quarrix::UIBaseButton>();
    t.template Requires<Quarrix::VisualSettingButtonComponent>();
}};
}  // namespace
