#pragma once
// The level-wide bookkeeping of enemies, on a node above every enemy spawner of the level: hands each
// spawner its list (in scene-tree order), counts the level's enemies, and publishes the share of them
// dealt with as "UpdateFightersPercent": dead ones, and on a column's end those it will never fight.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

struct EnemyFightersManagerConfig;

namespace Quarrix::Roadsiege {

class BaseColumnFighter;
class Column;
class EnemyFighterSpawner;

class EnemySpawnersManager : public engine::Component {
public:
    // The level's lists, one per enemy spawner; a level of the campaign leaves it out and takes its
    // entry's lanes instead.
    const ::EnemyFightersManagerConfig* config = nullptr;

    // The lists the spawners are given: config, else the lanes of the campaign's level being played.
    const ::EnemyFightersManagerConfig* Waves() const;

    float LevelIsDonePercent() const { return levelIsDonePercent; }
    int DieEnemiesCount() const { return dieEnemiesCount; }
    int AllEnemiesCount() const { return allEnemiesCount; }
    const std::vector<engine::Ref<EnemyFighterSpawner>>& Spawners() const { return spawners; }

    void OnFighterDie(BaseColumnFighter* fighter);
    void OnStopSpawnByFinishRow(EnemyFighterSpawner* spawner);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Publish();

    std::vector<engine::Ref<EnemyFighterSpawner>> spawners;
    // Columns whose standing enemies were counted at their end: a column with two spawners reports
    // its end twice, and its enemies must count once.
    std::vector<engine::Ref<Column>> finishedColumns;
    float levelIsDonePercent = 0.f;
    int dieEnemiesCount = 0;
    int allEnemiesCount = 0;
};

}  // namespace Quarrix::Roadsiege
