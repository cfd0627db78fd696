#include "core/flow/level_manager.hpp"

#include "config/campaign.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_template_choice.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void LevelManager::SetCurrentLevel(LevelController* level) { currentLevel_ = level; }

void LevelManager::LoadLevel(const CampaignLevel& level, int levelIndex, int listLength) {
    currentCampaignLevel_ = &level;
    currentLevel_ = nullptr;
    // Loaded content names a template whose root carries a LevelController for every level.
    if (!level.level) {
        GetWorld().LogOnce(engine::LogLevel::Error, "LevelManager: a level of the campaign names no template; nothing is played");
    } else {
        currentLevel_ = GetWorld().Instantiate(*level.level)->GetComponent<LevelController>();
        if (!currentLevel_)
            GetWorld().LogOnce(engine::LogLevel::Error, "LevelManager: the level template '" + level.level->Name() + "' has no LevelController on its root");
    }
    currentLevelIndex_ = levelIndex;
    clampCurrentLevelIndex_ = ClampLevelIndex(levelIndex, listLength);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::LevelManager> kLevelManagerType{"LevelManager"};
}  // namespace
