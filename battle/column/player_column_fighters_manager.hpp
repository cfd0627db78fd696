#pragma once
// The player side of a column's battle, on the column node.
#include <vector>

#include "core/util/notification.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class BaseColumnFighter;
class ColumnFighters;
class PlayerColumnFighterSpawner;

class PlayerColumnFightersManager : public engine::Component {
public:
    engine::Ref<ColumnFighters> playerFighters;  // authored
    // The spawners of the cars that stand in this column's cells.
    std::vector<engine::Ref<PlayerColumnFighterSpawner>> spawners;
    float finishSpeedMultiplier = 2.5f;
    // Raised when the column's last enemy has died, in subscription order.
    Notification<> EndAllEnemiesEvent;

    // Adding a listed spawner, or removing one not listed, does nothing.
    void AddSpawner(PlayerColumnFighterSpawner* spawner);
    void RemoveSpawner(PlayerColumnFighterSpawner* spawner);

    ColumnFighters* PlayerFighters() const { return playerFighters.Get(); }
    void AddFighter(BaseColumnFighter* fighter);
    // The column's last enemy has died: the car spawners go off for good and the leading player
    // fighter speeds up (finishSpeedMultiplier) towards the prison.
    void EndAllEnemies();
    // Stops the player's side of the column with the given outcome.
    void EndFighting(bool isPlayerWin);

    bool IsEnded() const { return isEnded; }
    bool EndedWithPlayerWin() const { return endedWithPlayerWin; }

private:
    bool isEnded = false;
    bool endedWithPlayerWin = false;
};

}  // namespace Quarrix::Roadsiege
