/*
 * Registers the reward table and refuses one that holds a negative amount.
 */
#include "config/level_rewards_config.hpp"

#include <string>

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<LevelRewardsConfig> kLevelRewardsConfigType{"LevelRewardsConfig", [](auto& t) {
    t.Field("levelRewards", &LevelRewardsConfig::levelRewards).Required();
    // Stops at the first negative entry: rewards of 10, -5, -1 report only levelRewards[1]. Zero
    // passes.
    t.OnLoaded([](LevelRewardsConfig& r) {
        for (std::size_t i = 0; i < r.levelRewards.size(); ++i)
            if (r.levelRewards[i] < 0) return "levelRewards[" + std::to_string(i) + "] is " + std::to_string(r.levelRewards[i]) + ": a reward cannot take money";
        return std::string();
    });
}};
}  // namespace
