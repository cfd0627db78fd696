#include "field/persistence/save_load_game_field_component.hpp"

#include <string>

#include "config/merge_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/merge/i_mergable.hpp"
#include "field/persistence/simple_car_grid.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {

std::string Describe(int column, int cell, const SimpleCar& car) {
    return "stored car at column " + std::to_string(column) + ", cell " + std::to_string(cell) + " (MergeIndex " +
           std::to_string(car.MergeIndex) + ", Cost " + std::to_string(car.Cost) + ")";
}

void Skip(int column, int cell, const SimpleCar& car, const std::string& why) {
    engine::log::Warning("SaveLoadGameFieldComponent: " + Describe(column, cell, car) + " skipped: " + why);
}

}  // namespace

void SaveLoadGameFieldComponent::StartInit() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    saveLoadController = gm->MSaveLoad();
    if (gm->coreConfig) coreMergeConfig = gm->CoreConfig().CoreMergeConfig();
}

SimpleCarGrid SaveLoadGameFieldComponent::BuildGrid(const std::vector<Column*>& columns) {
    // The width comes from the first column: every column of a field has the same number of cells.
    const int width = columns.empty() || !columns[0] ? 0 : columns[0]->Length();
    SimpleCarGrid grid(static_cast<int>(columns.size()), width);
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        const Column* column = columns[static_cast<std::size_t>(i)];
        for (int j = 0; j < width; ++j) {
            const Cell* cell = column ? column->GetCell(j) : nullptr;
            const BaseCellContent* content = cell ? cell->CellContent() : nullptr;
            const IMergable* merge = content ? content->MergeComponent() : nullptr;
            // Contents that are not cars (an authored spawner holder) are stored as empty cells.
            if (!merge) continue;
            const CellContentCostComponent* cost = content->CostComponent();
            grid.At(i, j) = SimpleCar(merge->MergeIndex(), cost ? cost->CellContentCost() : 0);
        }
    }
    return grid;
}

void SaveLoadGameFieldComponent::SaveGameField(const std::vector<Column*>& columns) {
    SaveLoadController* save = saveLoadController.Get();
    if (!save) {
        engine::log::Warning("SaveLoadGameFieldComponent: no save controller; the field is not saved");
        return;
    }
    save->SetGameField(BuildGrid(columns));
}

void SaveLoadGameFieldComponent::LoadGameField(const std::vector<Column*>& columns) {
    SaveLoadController* save = saveLoadController.Get();
    if (!save) return;
    const SimpleCarGrid* stored = save->GetGameField();
    if (!stored) return;
    // Copied: placing a car raises notifications whose handlers may write the record.
    const SimpleCarGrid grid = *stored;

    const int columnCount = static_cast<int>(columns.size());
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        for (int j = 0; j < grid.CellsPerColumn(); ++j) {
            const SimpleCar& car = grid.At(i, j);
            if (car.IsEmpty()) continue;
            // A grid written by a field of another shape, or by a longer level list: load what fits.
            if (i >= columnCount || !columns[static_cast<std::size_t>(i)]) {
                Skip(i, j, car, "the field has only " + std::to_string(columnCount) + " columns");
                continue;
            }
            Column* column = columns[static_cast<std::size_t>(i)];
            Cell* cell = column->GetCell(j);
            if (!cell) {
                Skip(i, j, car, "column " + std::to_string(i) + " has only " + std::to_string(column->Length()) + " cells");
                continue;
            }
            const ::MergeConfig* level = coreMergeConfig ? coreMergeConfig->MergeConfigAt(car.MergeIndex) : nullptr;
            if (!level) {
                Skip(i, j, car,
                     "the merge list has " + std::to_string(coreMergeConfig ? coreMergeConfig->MergeConfigsCount() : 0) + " levels");
                continue;
            }
            if (cell->CellContent()) {
                Skip(i, j, car, "the cell already holds a content");
                continue;
            }
            const engine::Template* prefab = coreMergeConfig->CellContentPrefab();
            if (!prefab) {
                Skip(i, j, car, "the merge config has no car template (cellContentPrefab)");
                continue;
            }
            engine::Node* node = GetWorld().Instantiate(*prefab, cell->GetNode());
            BaseCellContent* content = node->GetComponentInChildren<BaseCellContent>(true);
            IMergable* merge = content ? content->MergeComponent() : nullptr;
            if (!merge) {
                Skip(i, j, car, "the car template carries no BaseCellContent with a merge part");
                GetWorld().Destroy(node);
                continue;
            }
            merge->CreateMergeObject(level);
            if (CellContentCostComponent* cost = content->CostComponent()) cost->SetCellContentCost(car.Cost);
            cell->SetCellContent(content);
        }
    }
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::SaveLoadGameFieldComponent> kSaveLoadGameFieldComponentType{"SaveLoadGameFieldComponent"};
}  // namespace
