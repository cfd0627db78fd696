#pragma once
// One side's fighters in one column, on a node below the column. The walking, joining and leaving of
// fighters come with the fighters themselves; for now the list is known only by its size and can be
// told that the column has ended.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class ColumnFighters : public engine::Component {
public:
    int FightersCount() const { return 0; }
    // Stops every fighter of the list. Records the outcome for tests and later work.
    void EndGameFighting(bool isPlayerWin);

    bool IsEnded() const { return isEnded; }
    bool EndedWithPlayerWin() const { return endedWithPlayerWin; }

private:
    bool isEnded = false;
    bool endedWithPlayerWin = false;
};

}  // namespace Quarrix::Roadsiege
