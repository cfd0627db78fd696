/*
 * Turns the cars standing in the field's columns into a grid of plain level-and-worth pairs, and
 * turns such a grid back into live car nodes. StartInit must have filled the save controller and
 * the merge config first. Saving walks the live cells through BuildGrid and hands the result to
 * the save controller. Loading walks the stored grid instead, checks column, cell, level and
 * occupancy before making a node, then sets level and worth and puts the car in its cell. Cars
 * that do not fit go to a SkipLog, which keeps the log short.
 */
#include "field/persistence/save_load_game_field_component.hpp"

#include <array>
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

// Column 2, cell 1 with level 3 and worth 40 gives "stored car at column 2, cell 1 (MergeIndex 3,
// Cost 40)"; both indices count from 0.
std::string Describe(int column, int cell, const SimpleCar& car) {
    return "stored car at column " + std::to_string(column) + ", cell " + std::to_string(cell) + " (MergeIndex " +
           std::to_string(car.MergeIndex) + ", Cost " + std::to_string(car.Cost) + ")";
}

// Why a stored car was not stood in the field. A grid of another shape can skip millions of cars for
// one reason: the first few of each kind are named, the rest only counted.
enum class SkipKind { Columns, Cells, MergeLevel, Occupied, NoTemplate, NoMergePart, Count };

const char* KindLabel(SkipKind kind) {
    switch (kind) {
        case SkipKind::Columns: return "beyond the field's columns";
        case SkipKind::Cells: return "beyond the cells of their column";
        case SkipKind::MergeLevel: return "at a merge level the merge list does not have";
        case SkipKind::Occupied: return "in a cell that already holds a content";
        case SkipKind::NoTemplate: return "the merge config has no car template";
        case SkipKind::NoMergePart: return "the car template carries no merge part";
        case SkipKind::Count: break;
    }
    return "?";
}

// Lives for one LoadGameField call: Skip names the first cars of a kind at once, and the
// destructor reports the remainder when the load returns.
class SkipLog {
public:
    static constexpr long kNamedPerKind = 3;

    // `why` is built only for the cars that are named.
    template <class Why>
    void Skip(SkipKind kind, int column, int cell, const SimpleCar& car, Why&& why) {
        long& count = counts_[static_cast<std::size_t>(kind)];
        // The count goes up even when the call returns here, so unnamed cars are still counted: of
        // 5 skipped cars of one kind, three are named and the destructor reports 5 - 3 = 2 more.
        if (count++ >= kNamedPerKind) return;
        const std::string reason = why();
        engine::log::Warning("SaveLoadGameFieldComponent: " + Describe(column, cell, car) + " skipped: " + reason);
        // A reason that is the same for every car of its kind says more in the count than the label.
        if (kind == SkipKind::Columns || kind == SkipKind::MergeLevel) labels_[static_cast<std::size_t>(kind)] = reason;
    }

    ~SkipLog() {
        for (std::size_t k = 0; k < counts_.size(); ++k) {
            if (counts_[k] <= kNamedPerKind) continue;
            // Only two kinds store a reason in Skip; the others leave the label empty because
            // their reason may differ from car to car or adds nothing, and take the fixed wording.
            const std::string label = labels_[k].empty() ? KindLabel(static_cast<SkipKind>(k)) : labels_[k];
            engine::log::Warning("SaveLoadGameFieldComponent: " + std::to_string(counts_[k] - kNamedPerKind) + " more stored cars skipped (" +
                                 label + "); only the first " + std::to_string(kNamedPerKind) + " are named");
        }
    }

private:
    // Indexed by SkipKind, so Count has to stay the last enumerator; a new kind put before it gets
    // its slot here and in labels_.
    std::array<long, static_cast<std::size_t>(SkipKind::Count)> counts_{};
    std::array<std::string, static_cast<std::size_t>(SkipKind::Count)> labels_{};
};

}  // namespace

void SaveLoadGameFieldComponent::StartInit() {
    GameManager* gm = GameManager::Instance();
    // Without a game manager both members keep their values; while the controller is null, saving
    // only warns and loading returns at once.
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
            // A null column, a missing cell and a cell without content all lead to a null merge,
            // so the grid keeps its default (-1, 0) there.
            const Cell* cell = column ? column->GetCell(j) : nullptr;
            const BaseCellContent* content = cell ? cell->CellContent() : nullptr;
            const IMergable* merge = content ? content->MergeComponent() : nullptr;
            // Contents that are not cars (an authored spawner holder) are stored as empty cells.
            if (!merge) continue;
            const CellContentCostComponent* cost = content->CostComponent();
            // Worth falls back to 0 without a cost part. A merge part that has no level reports
            // -1, which makes the entry empty whatever its worth.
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
    SkipLog skipped;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        for (int j = 0; j < grid.CellsPerColumn(); ++j) {
            const SimpleCar& car = grid.At(i, j);
            if (car.IsEmpty()) continue;
            // A grid written by a field of another shape, or by a longer level list: load what fits.
            if (i >= columnCount || !columns[static_cast<std::size_t>(i)]) {
                // The lambda captures by reference, which holds because Skip calls it before
                // returning and keeps only the finished string.
                skipped.Skip(SkipKind::Columns, i, j, car, [&] { return "the field has only " + std::to_string(columnCount) + " columns"; });
                continue;
            }
            Column* column = columns[static_cast<std::size_t>(i)];
            Cell* cell = column->GetCell(j);
            // GetCell is relied on to give null past the column's end, as when a stored column of
            // 6 cells meets a field column of 4 and j is 4 or 5.
            if (!cell) {
                skipped.Skip(SkipKind::Cells, i, j, car,
                             [&] { return "column " + std::to_string(i) + " has only " + std::to_string(column->Length()) + " cells"; });
                continue;
            }
            const ::MergeConfig* level = coreMergeConfig ? coreMergeConfig->MergeConfigAt(car.MergeIndex) : nullptr;
            // A missing merge config ends here too, reported as 0 levels, so coreMergeConfig can
            // be used unchecked below.
            if (!level) {
                skipped.Skip(SkipKind::MergeLevel, i, j, car, [&] {
                    return "the merge list has " + std::to_string(coreMergeConfig ? coreMergeConfig->MergeConfigsCount() : 0) + " levels";
                });
                continue;
            }
            if (cell->CellContent()) {
                skipped.Skip(SkipKind::Occupied, i, j, car, [] { return std::string("the cell already holds a content"); });
                continue;
            }
            const engine::Template* prefab = coreMergeConfig->CellContentPrefab();
            if (!prefab) {
                skipped.Skip(SkipKind::NoTemplate, i, j, car,
                             [] { return std::string("the merge config has no car template (cellContentPrefab)"); });
                continue;
            }
            engine::Node* node = GetWorld().Instantiate(*prefab, cell->GetNode());
            BaseCellContent* content = node->GetComponentInChildren<BaseCellContent>(true);
            IMergable* merge = content ? content->MergeComponent() : nullptr;
            // The merge part can only be looked for on a made node, so this check comes after
            // Instantiate and has to destroy the node itself.
            if (!merge) {
                skipped.Skip(SkipKind::NoMergePart, i, j, car,
                             [] { return std::string("the car template carries no BaseCellContent with a merge part"); });
                GetWorld().Destroy(node);
                continue;
            }
            // Level and worth are set before the cell takes the content, so handlers that react to
            // the placing see a finished car.
            merge->CreateMergeObject(level);
            if (CellContentCostComponent* cost = content->CostComponent()) cost->SetCellContentCost(car.Cost);
            cell->SetCellContent(content);
        }
    }
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
// No fields are listed here: the controller and the config come from StartInit, not from content
// files.
const engine::reflect::ComponentType<Quarrix::Roadsiege::SaveLoadGameFieldComponent> kSaveLoadGameFieldComponentType{"SaveLoadGameFieldComponent"};
}  // namespace
