/*
 * Builds the level it is given, keeps its numbers and shortens the enemy lists of a level that is
 * lost repeatedly. LoadLevel leaves the loss count alone, so it survives a restart; CountLevelEnd
 * updates it, and EnemiesToSend turns it into a list length.
 */
#include "core/flow/level_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/campaign.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_template_choice.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void LevelManager::SetCurrentLevel(LevelController* level) { currentLevel_ = level; }

void LevelManager::CountLevelEnd(bool isWin) {
    if (isWin) {
        losses_ = 0;
        lostLevel_ = -1;
        return;
    }
    // A loss on a different level starts a new count, which the increment below brings to 1.
    if (lostLevel_ != levelInPlay_) {
        lostLevel_ = levelInPlay_;
        losses_ = 0;
    }
    if (losses_ < std::numeric_limits<int>::max()) ++losses_;
}

// With a retryGrace of 1, retryEase of 0.1 and retryFloor of 0.5, a list of 20 after 4 losses
// keeps 1 - 0.1 * 3 = 0.7, so 14 are sent; after 9 losses the floor holds it at 10.
int LevelManager::EnemiesToSend(int listLength) const {
    if (listLength <= 0) return listLength;
    const int eased = std::max(0, LossesInARow() - std::max(0, retryGrace));
    const double keep = std::clamp(1.0 - static_cast<double>(retryEase) * eased, static_cast<double>(retryFloor), 1.0);
    return std::clamp(static_cast<int>(std::lround(listLength * keep)), 1, listLength);
}

void LevelManager::LoadLevel(const CampaignLevel& level, int levelIndex, int listLength) {
    currentCampaignLevel_ = &level;
    levelInPlay_ = levelIndex;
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
    // The plain remainder can differ from the template's position: level 7 of 5 gives 2 here
    // whatever the cycle offset.
    clampCurrentLevelIndex_ = ClampLevelIndex(levelIndex, listLength);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::LevelManager> kLevelManagerType{"LevelManager", [](auto& t) {
    t.Field("retryEase", &Quarrix::LevelManager::retryEase)
        .Field("retryFloor", &Quarrix::LevelManager::retryFloor)
        .Field("retryGrace", &Quarrix::LevelManager::retryGrace);
}};
}  // namespace
