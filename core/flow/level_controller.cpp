/*
 * Moves a level through its phases on two events and looks up the field among the level's child
 * nodes on waking. The listeners live only while the component is enabled, so each subscription in
 * OnEnable is undone in OnDisable with the same event, object and method.
 */
#include "core/flow/level_controller.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/core/node.hpp"
#include "field/grid/game_field.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void LevelController::Awake() { gameField_ = GetNode()->GetComponentInChildren<Roadsiege::GameField>(true); }

void LevelController::OnEnable() {
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &LevelController::OnLevelFinish);
    EventManager::StartListening(Roadsiege::FightEvents::StartFight, this, &LevelController::OnStartFight);
}

void LevelController::OnDisable() {
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &LevelController::OnLevelFinish);
    EventManager::StopListening(Roadsiege::FightEvents::StartFight, this, &LevelController::OnStartFight);
}

void LevelController::OnStartFight() {
    // A finished level never goes back to fighting.
    if (levelState_ == Quarrix::LevelState::Start) levelState_ = Quarrix::LevelState::Fight;
}

// Takes effect from any phase, Start included, so a level can finish without a fight. A win and a
// loss end in the same state.
void LevelController::OnLevelFinish(bool) { levelState_ = Quarrix::LevelState::Finish; }

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::LevelController> kLevelControllerType{"LevelController"};
}  // namespace
