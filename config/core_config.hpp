#pragma once
// The core config record: the authored levels in playing order and the records of merging and rewards.
#include <vector>

namespace engine {
class Template;
}

#include "config/level_rewards_config.hpp"

namespace Quarrix {
namespace Roadsiege {
class CoreMergeConfig;
}

struct CoreConfig {
    // Level templates (each root carries a LevelController), in playing order. There must be more of
    // them than the game manager's cycleLevelOffset.
    std::vector<const engine::Template*> levels;
    const Roadsiege::CoreMergeConfig* coreMergeConfig = nullptr;
    const ::LevelRewardsConfig* levelRewardsConfig = nullptr;

    const std::vector<const engine::Template*>& Levels() const { return levels; }
    const Roadsiege::CoreMergeConfig* CoreMergeConfig() const { return coreMergeConfig; }
    const ::LevelRewardsConfig* LevelRewardsConfig() const { return levelRewardsConfig; }
};

}  // namespace Quarrix
