#include "field/shop/button_start_fight.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/node.hpp"
#include "ui/feedback/loop_scale_effect.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void ButtonStartFight::AwakeInit() {
    // The buy-car button may call this before this button's own creation: the set-up runs once.
    if (isInit) return;
    UIBaseButton::AwakeInit();
    loopScaleEffect = GetNode()->GetComponent<::LoopScaleEffect>();
}

void ButtonStartFight::OnClick() {
    UIBaseButton::OnClick();
    EventManager::TriggerEvent(FightEvents::StartFight);
    GetNode()->SetActive(false);
}

void ButtonStartFight::EnableLoopScaleEffect() {
    AwakeInit();
    if (loopScaleEffect) loopScaleEffect->SetIsAnimated(true);
}

void ButtonStartFight::DisableLoopScaleEffect() {
    AwakeInit();
    if (loopScaleEffect) loopScaleEffect->SetIsAnimated(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ButtonStartFight> kButtonStartFightType{"ButtonStartFight", [](auto& t) {
    t.Field("tutorialComponent", &Quarrix::Roadsiege::ButtonStartFight::tutorialComponent);
    t.template Inherit<Quarrix::UIBaseButton>();
}};
}  // namespace
