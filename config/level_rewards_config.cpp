#include "config/level_rewards_config.hpp"

#include <string>

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<LevelRewardsConfig> kLevelRewardsConfigType{"LevelRewardsConfig", [](auto& t) {
    t.Field("levelRewards", &LevelRewardsConfig::levelRewards).Required().Range(0, 1000000000);
}};
}  // namespace
