#pragma once
// The red line that shows how far the enemy has pushed into a column, painted over the column's cell
// overlays. For now it keeps what the column hands it and records the column's end.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class CellColoringComponent;
class ColoringSurface;
class ColumnFighters;

class ColumnColoringLine : public engine::Component {
public:
    std::vector<engine::Ref<CellColoringComponent>> cellColoringComponents;  // in the column's cell order
    std::vector<engine::Ref<ColoringSurface>> redSurfaces;
    std::vector<engine::Ref<ColoringSurface>> gameEndSurfaces;
    engine::Ref<ColumnFighters> playerFighters;
    engine::Ref<ColumnFighters> enemyFighters;
    float finishLineSpeed = 0.5f;

    void InitCellColoringComponents(const std::vector<CellColoringComponent*>& components);
    void InitRowFighter(ColumnFighters* player, ColumnFighters* enemy);
    // Draws the column's final state.
    void FinishColumn(bool isPlayerWin);

    bool IsFinished() const { return isFinished; }
    bool FinishedWithPlayerWin() const { return finishedWithPlayerWin; }

private:
    bool isFinished = false;
    bool finishedWithPlayerWin = false;
};

}  // namespace Quarrix::Roadsiege
