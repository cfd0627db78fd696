#pragma once
// The red line that shows how far the enemy has pushed into a column, painted over the cells' red
// surfaces from the column's end back to the most advanced enemy. An enemy passing the line's front
// pushes it towards the start, the leading player fighter passing it pulls it back (the enemy wins
// a frame in which both happen); between crossings it stays put. At the column's end a lost column
// turns red all over, a won one loses its red and fills its end-of-column surfaces from the start.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class CellColoringComponent;
class ColoringSurface;
class ColumnFighters;

enum class ColoringObjectType : int { None = 0, Player = 1, Enemy = 2 };

class ColumnColoringLine : public engine::Component {
public:
    engine::Ref<engine::Node> columnStartingPoint;  // from the ColumnBounds on this node
    engine::Ref<engine::Node> columnEndingPoint;
    std::vector<engine::Ref<CellColoringComponent>> cellColoringComponents;  // in the column's cell order
    std::vector<engine::Ref<ColoringSurface>> redSurfaces;
    std::vector<engine::Ref<ColoringSurface>> gameEndSurfaces;
    engine::Ref<ColumnFighters> playerFighters;
    engine::Ref<ColumnFighters> enemyFighters;
    float currentFillAmount = 0.f;  // the share of the column, from its end, the line covers
    bool isActiveColoring = true;
    float finishLineSpeed = 0.5f;   // authored: fill units a second of the end-of-column fill

    void InitCellColoringComponents(const std::vector<CellColoringComponent*>& components);
    void InitRowFighter(ColumnFighters* player, ColumnFighters* enemy);
    // v = (p.z - start.z) / |end.z - start.z|, or 1 - v with the flag; unclamped.
    float FindFillAmout(engine::Vec3 farthestFighterPosition, bool fromForwardToBackColoring) const;
    engine::Vec3 ChoiseColoredFighter(ColoringObjectType& type) const;
    void UpdateLineLengthByFarthestFighter(engine::Vec3 farthestFighterPosition, ColoringObjectType type);
    void UpdateLineLength(float fillAmount, const std::vector<engine::Ref<ColoringSurface>>& targetSurfaces, bool fromForwardToBackColoring);
    // The column's end painting; the per-frame line stops for good.
    void FinishColumn(bool isPlayerWin);

    bool IsFinished() const { return !isActiveColoring; }
    bool FinishedWithPlayerWin() const { return finishedWithPlayerWin; }
    // How far the red line reaches, 0 to 1: none once the column is won (the end-of-column fill then
    // takes over currentFillAmount), all of it once lost.
    float RedLineReach() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void LayOutSurfaces();
    engine::Routine DelayFillGameEndSurface();

    bool finishedWithPlayerWin = false;
};

}  // namespace Quarrix::Roadsiege
