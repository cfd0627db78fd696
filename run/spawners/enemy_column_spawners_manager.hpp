#pragma once
// The enemy side of a column's battle, on the column node next to its PlayerColumnFightersManager.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class ColumnFighters;
class PlayerColumnFightersManager;

class EnemyColumnSpawnersManager : public engine::Component {
public:
    engine::Ref<ColumnFighters> enemyFighters;  // authored
    engine::Ref<PlayerColumnFightersManager> playerColumnFighterManager;  // on the same node

    ColumnFighters* EnemyFighters() const { return enemyFighters.Get(); }
    // 0 once the column has ended.
    int AllEnemiesCount() const { return rowIsDone ? 0 : allEnemiesCount; }
    bool RowIsDone() const { return rowIsDone; }
    // Stops the column's enemy side with the given outcome.
    void EndGameFighting(bool isPlayerWin);

protected:
    void Awake() override;

private:
    int allEnemiesCount = 0;
    bool rowIsDone = false;
};

}  // namespace Quarrix::Roadsiege
