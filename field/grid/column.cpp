/*
 * Ties a lane's cells, coloring line, fighter managers and prison station together and passes on
 * how its battle ends. Awake collects the parts from the node tree; StartInit, called by the
 * field, then gives the cells their column and the line its surfaces and fighters. A result goes
 * out through FinishWithCallAction to the field's handler, which calls back into Finish and
 * FinishRowColoring to carry it out.
 */
#include "field/grid/column.hpp"

#include "battle/coloring/column_coloring_line.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "engine/core/node.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "run/prison/prison_station.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void Column::Awake() {
    engine::Node* node = GetNode();
    cells.clear();
    for (Cell* c : node->GetComponentsInChildren<Cell>(true)) cells.emplace_back(c);
    columnColoringLine = node->GetComponent<ColumnColoringLine>();
    enemySpawnersManager = node->GetComponent<EnemyColumnSpawnersManager>();
    playerColumnFightersManager = node->GetComponentInChildren<Roadsiege::PlayerColumnFightersManager>(true);
    prisonStation = node->GetComponentInChildren<Roadsiege::PrisonStation>(true);
}

Cell* Column::GetCell(int index) const {
    // The upper bound is relied on: DragCellsManager asks for the row after the last open one,
    // which may not exist.
    if (index < 0 || index >= Length()) return nullptr;
    return cells[static_cast<std::size_t>(index)].Get();
}

bool Column::HasDefender() const {
    for (const auto& ref : cells) {
        const Cell* cell = ref.Get();
        const BaseCellContent* content = cell ? cell->CellContent() : nullptr;
        // A car carries its spawner on its skin, below the content's node; an authored post on its own.
        if (!content) continue;
        if (content->MergeComponent() || content->GetNode()->GetComponentInChildren<PlayerColumnFighterSpawner>()) return true;
    }
    return false;
}

void Column::StartInit() {
    std::vector<CellColoringComponent*> coloring;
    coloring.reserve(cells.size());
    for (const auto& ref : cells) {
        Cell* cell = ref.Get();
        if (!cell) continue;
        cell->InitRow(this);
        // A cell without a coloring component still adds a null, so the list has one entry per
        // live cell, in cell order.
        coloring.push_back(cell->CellColoringComponent());
    }
    if (ColumnColoringLine* line = columnColoringLine.Get()) {
        line->InitCellColoringComponents(coloring);
        auto* player = playerColumnFightersManager.Get();
        auto* enemy = enemySpawnersManager.Get();
        // A side whose manager is missing is passed as null.
        line->InitRowFighter(player ? player->PlayerFighters() : nullptr, enemy ? enemy->EnemyFighters() : nullptr);
    }
}

void Column::FinishWithCallAction(bool isPlayerWin) {
    if (FinishColumn.HasHandlers()) FinishColumn.Raise(this, isPlayerWin);
}

void Column::Finish(bool isPlayerWin) {
    if (auto* enemy = enemySpawnersManager.Get()) enemy->EndGameFighting(isPlayerWin);
    if (auto* player = playerColumnFightersManager.Get()) player->EndFighting(isPlayerWin);
    // GameField::OnFinishRow tests this flag to ignore a repeated win, so a column must pass
    // through here to be counted once.
    isColumnDone = true;
}

void Column::FinishRowColoring(bool isPlayerWin) {
    if (ColumnColoringLine* line = columnColoringLine.Get()) line->FinishColumn(isPlayerWin);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::Column> kColumnType{"Column"};
}  // namespace
