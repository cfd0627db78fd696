/*
 * Each update reads the touch at index 0 and hands its position to one of three methods, chosen by
 * the touch's phase; each method raises one event on EventManager, so the listeners run inside
 * this Update.
 */
#include "core/boot/input_manager.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void InputManager::Update() {
    const engine::Input* input = GetWorld().GetSubsystem<engine::Input>();
    // GetTouch(0) needs at least one touch, so a frame without one raises nothing.
    if (!input || input->TouchCount() == 0) return;
    const engine::Touch& touch = input->GetTouch(0);
    const engine::Vec3 payload(touch.position.x, touch.position.y, 0.f);
    switch (touch.phase) {
        case engine::TouchPhase::Began: OnInputStart(payload); break;
        case engine::TouchPhase::Moved:
        // A finger held still raises Input_Update too, not only a moving one.
        case engine::TouchPhase::Stationary: OnInput(payload); break;
        case engine::TouchPhase::Ended:
        // A cancelled touch also raises Input_End, so listeners that began on Input_Start hear an
        // end.
        case engine::TouchPhase::Cancelled: OnInputEnd(payload); break;
    }
}

void InputManager::OnInputStart(engine::Vec3 input) { EventManager::TriggerEvent(InputEvents::Input_Start, input); }
void InputManager::OnInput(engine::Vec3 input) { EventManager::TriggerEvent(InputEvents::Input_Update, input); }
void InputManager::OnInputEnd(engine::Vec3 input) { EventManager::TriggerEvent(InputEvents::Input_End, input); }

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::InputManager> kInputManagerType{"InputManager"};
}  // namespace
