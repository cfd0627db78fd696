#pragma once
// The player side of a column's battle, on the column node.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class ColumnFighters;

class PlayerColumnFightersManager : public engine::Component {
public:
    engine::Ref<ColumnFighters> playerFighters;  // authored
    float finishSpeedMultiplier = 2.5f;

    ColumnFighters* PlayerFighters() const { return playerFighters.Get(); }
    // Stops the player's side of the column with the given outcome.
    void EndFighting(bool isPlayerWin);

    bool IsEnded() const { return isEnded; }
    bool EndedWithPlayerWin() const { return endedWithPlayerWin; }

private:
    bool isEnded = false;
    bool endedWithPlayerWin = false;
};

}  // namespace Quarrix::Roadsiege
