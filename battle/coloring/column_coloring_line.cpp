#include "battle/coloring/column_coloring_line.hpp"

#include "battle/column/column_fighters.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void ColumnColoringLine::InitCellColoringComponents(const std::vector<CellColoringComponent*>& components) {
    cellColoringComponents.clear();
    redSurfaces.clear();
    gameEndSurfaces.clear();
    for (CellColoringComponent* c : components) {
        cellColoringComponents.emplace_back(c);
        redSurfaces.emplace_back(c ? c->RedSurface() : nullptr);
        gameEndSurfaces.emplace_back(c ? c->EndColumnSurface() : nullptr);
    }
}

void ColumnColoringLine::InitRowFighter(ColumnFighters* player, ColumnFighters* enemy) {
    playerFighters = player;
    enemyFighters = enemy;
}

void ColumnColoringLine::FinishColumn(bool isPlayerWin) {
    isFinished = true;
    finishedWithPlayerWin = isPlayerWin;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ColumnColoringLine> kColumnColoringLineType{"ColumnColoringLine", [](auto& t) {
    t.Field("finishLineSpeed", &Quarrix::Roadsiege::ColumnColoringLine::finishLineSpeed);
}};
}  // namespace
