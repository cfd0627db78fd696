#pragma once
// The enemy side of a column's battle, on the column node next to its PlayerColumnFightersManager:
// the enemy spawners standing in the column's cells, the enemies they produce (put into the enemy
// list and sent off), and the count of the column's enemies still to beat. When the last of them
// dies, the player side is told (EndAllEnemies).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class BaseColumnFighter;
class ColumnFighters;
class EnemyFighterSpawner;
class PlayerColumnFightersManager;

class EnemyColumnSpawnersManager : public engine::Component {
public:
    engine::Ref<ColumnFighters> enemyFighters;  // authored
    engine::Ref<PlayerColumnFightersManager> playerColumnFighterManager;  // on the same node
    std::vector<engine::Ref<EnemyFighterSpawner>> spawners;

    ColumnFighters* EnemyFighters() const { return enemyFighters.Get(); }
    // The column's enemies not yet dead, spawned or still to come; 0 once the column has ended.
    int AllEnemiesCount() const { return rowIsDone ? 0 : allEnemiesCount; }
    bool RowIsDone() const { return rowIsDone; }

    // Listing a listed spawner, or unlisting one not listed, does nothing. Listing counts the
    // spawner's enemies still to come; unlisting uncounts them (those it produced stay counted).
    void AddEnemySpawner(EnemyFighterSpawner* spawner);
    void RemoveEnemySpawner(EnemyFighterSpawner* spawner);
    // A listed spawner's new fighter joins the enemy list.
    void OnSpawnFighter(BaseColumnFighter* fighter);
    // An enemy left the list (it died): one fewer to beat; the step to 0 ends the enemies.
    void OnRemoveFighter();
    // Stops the column's enemy side with the given outcome.
    void EndGameFighting(bool isPlayerWin);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int allEnemiesCount = 0;
    bool rowIsDone = false;
    engine::Ref<ColumnFighters> subscribedList;
};

}  // namespace Quarrix::Roadsiege
