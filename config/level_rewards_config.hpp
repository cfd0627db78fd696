#pragma once
// The money a won level pays, by the level's position in the level list (its number modulo the list's
// length). The table needs an entry for every position of the list.
#include <vector>

class LevelRewardsConfig {
public:
    std::vector<int> levelRewards;

    const std::vector<int>& LevelRewards() const { return levelRewards; }
};
