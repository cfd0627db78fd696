#pragma once
// The level-wide bookkeeping of enemies, on a node above every enemy spawner of the level: hands each
// spawner its list and publishes the share of enemies dealt with. The counting comes with the
// spawners; for now it only holds its figures.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class EnemySpawnersManager : public engine::Component {
public:
    float LevelIsDonePercent() const { return levelIsDonePercent; }

private:
    float levelIsDonePercent = 0.f;
    int dieEnemiesCount = 0;
    int allEnemiesCount = 0;
};

}  // namespace Quarrix::Roadsiege
