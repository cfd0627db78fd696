/*
 * Passes taps on three screen buttons on to the game manager. Each handler runs the base button's
 * click first and looks the manager up at the moment of the tap, so nothing is cached, and without
 * a manager the tap goes no further.
 */
#include "ui/screens/flow_buttons.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/ui_base/ui_base_button.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void ButtonNextLevel::OnClick() {
    UIBaseButton::OnClick();
    EventManager::TriggerEvent(UIEvents::ClickCoreButton);
    if (GameManager* gm = GameManager::Instance()) gm->GoToNextLevel();
}

void ButtonRestart::OnClick() {
    UIBaseButton::OnClick();
    EventManager::TriggerEvent(UIEvents::ClickCoreButton);
    if (GameManager* gm = GameManager::Instance()) gm->Restart();
}

// Unlike the other two handlers this one triggers no ClickCoreButton itself, so a listener that
// counts on that event for flow buttons doesn't learn of a start from here.
void ButtonStartGame::OnClick() {
    UIBaseButton::OnClick();
    if (GameManager* gm = GameManager::Instance()) gm->ClickStart();
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::ButtonNextLevel> kButtonNextLevelType{"ButtonNextLevel", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseButton>();
}};
const engine::reflect::ComponentType<Quarrix::ButtonRestart> kButtonRestartType{"ButtonRestart", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseButton>();
}};
const engine::reflect::ComponentType<Quarrix::ButtonStartGame> kButtonStartGameType{"ButtonStartGame", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseButton>();
}};
}  // namespace
