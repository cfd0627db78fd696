#pragma once
// The campaign as one table: its levels in playing order, each with the template it plays, what a win
// pays and the enemies each lane's prison sends, and the place in the list the levels start again from
// once the last one is won.
#include <vector>

#include "config/enemy_spawner_config.hpp"

namespace engine {
class Template;
}

namespace Quarrix {

// One lane's enemies: a list of its own, or the list of another lane of the same level (sameAs, the
// other lane's place among the level's lanes, from 0).
struct CampaignLane {
    std::vector<EnemySpawnStruct> enemies;
    int sameAs = -1;
};

struct CampaignLevel {
    const engine::Template* level = nullptr;  // its root carries a LevelController
    int reward = 0;                           // paid when it is won
    std::vector<CampaignLane> lanes;          // the level's enemy posts take them in scene-tree order

    // The lanes as the level's enemy spawners take them, one list per lane, built when the content loads.
    const ::EnemyFightersManagerConfig& Waves() const { return waves; }

    ::EnemyFightersManagerConfig waves;
    std::vector<::EnemyFighterSpawnerConfig> lists;  // what waves points into: one per lane with a list of its own
};

struct Campaign {
    std::vector<CampaignLevel> levels;
    // The place in the list that plays after the last level, and from which the levels then repeat;
    // there must be more levels than this.
    int cycleLevelOffset = 5;

    int LevelCount() const { return static_cast<int>(levels.size()); }
};

}  // namespace Quarrix
