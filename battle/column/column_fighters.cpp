#include "battle/column/column_fighters.hpp"

namespace Quarrix::Roadsiege {

void ColumnFighters::EndGameFighting(bool isPlayerWin) {
    isEnded = true;
    endedWithPlayerWin = isPlayerWin;
}

}  // namespace Quarrix::Roadsiege
