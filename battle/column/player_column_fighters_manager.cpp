#include "battle/column/player_column_fighters_manager.hpp"

#include "battle/column/column_fighters.hpp"

namespace Quarrix::Roadsiege {

void PlayerColumnFightersManager::EndFighting(bool isPlayerWin) {
    isEnded = true;
    endedWithPlayerWin = isPlayerWin;
    if (ColumnFighters* f = playerFighters.Get()) f->EndGameFighting(isPlayerWin);
}

}  // namespace Quarrix::Roadsiege
