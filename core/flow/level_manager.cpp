/*
 * Puts a level template into the world, holds on to the controller on its root and records the
 * level number in raw and wrapped form.
 */
#include "core/flow/level_manager.hpp"

#include "core/flow/level_controller.hpp"
#include "core/flow/level_template_choice.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void LevelManager::SetCurrentLevel(LevelController* level) { currentLevel_ = level; }

void LevelManager::LoadLevel(const engine::Template& level, int levelIndex, int listLength) {
    engine::Node* root = GetWorld().Instantiate(level);
    currentLevel_ = root->GetComponent<LevelController>();
    if (!currentLevel_) engine::log::Error("LevelManager: the level template '" + level.Name() + "' has no LevelController on its root");
    currentLevelIndex_ = levelIndex;
    // This is the plain remainder, not the list position that the cycle picks: level 12 of 10
    // gives 2. The length must not be zero, since it is the divisor.
    clampCurrentLevelIndex_ = ClampLevelIndex(levelIndex, listLength);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::LevelManager> kLevelManagerType{"LevelManager"};
}  // namespace
