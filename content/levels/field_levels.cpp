/*
 * Makes the playable field levels as templates, each holding a builder that fills the root node it
 * is given. BuildLevel puts the field's components on one node, BuildColumn hangs each column
 * below it and BuildCell the cells below each column, so positions add up from parent to child.
 * Component fields are wired by hand as the nodes are made, and the looks read some of them, so
 * the order inside each builder matters. Templates and levels keep references into the CarContent,
 * which must outlive both.
 */
#include "content/levels/field_levels.hpp"

#include <string>

#include "battle/coloring/column_coloring_line.hpp"
#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "content/levels/cars.hpp"
#include "content/looks/field_look.hpp"
#include "core/flow/level_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "core/util/game_layers.hpp"
#include "engine/physics/layers.hpp"
#include "field/drag/drag_controller.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/cell_drag_box.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "field/grid/column.hpp"
#include "field/grid/column_bounds.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/persistence/save_load_game_field_component.hpp"
#include "field/shop/buy_cell_content_handler.hpp"
#include "run/prison/prison_station.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"

namespace roadsiege {
namespace {

using namespace Quarrix::Roadsiege;

constexpr float kColumnLength = 24.f;  // from the player's end to the prison

// The height keeps the surfaces apart only until AddCellLook sets positions of its own on their
// nodes.
Quarrix::Roadsiege::ColoringSurface* Surface(engine::World& w, engine::Node* cell, const char* name, float height) {
    engine::Node* n = w.CreateNode(name, cell);
    n->SetLocalPosition({0.f, height, 0.f});
    return n->AddComponent<ColoringSurface>();
}

void BuildCell(engine::World& w, engine::Node* column, int index) {
    engine::Node* cell = w.CreateNode("Cell" + std::to_string(index), column);
    cell->SetLocalPosition({0.f, 0.f, kCellSpacing * static_cast<float>(index)});
    cell->AddComponent<Cell>();
    auto* coloring = cell->AddComponent<CellColoringComponent>();
    cell->AddComponent<CellDragComponent>();

    w.CreateNode("ContentAnchor", cell)->AddComponent<CellContentTransform>();
    engine::Node* box = w.CreateNode("DragBox", cell);
    box->SetLayer(Quarrix::GameLayers::Cell);
    box->AddComponent<CellDragBox>();
    // The same 0.9 of the spacing as the tile in AddCellLook, 1.8 of 2 units, so the box that is
    // hit matches the tile that is seen; change both together.
    box->AddComponent<engine::BoxCollider>(engine::Vec3(0.9f * kColumnSpacing, 0.2f, 0.9f * kCellSpacing));

    // These fields have to be set before AddCellLook, which reads them back to find the nodes it
    // hangs the overlays on and skips one that is null.
    coloring->redSurface = Surface(w, cell, "RedSurface", 0.01f);
    coloring->spawnTimerSurface = Surface(w, cell, "SpawnTimerSurface", 0.02f);
    coloring->endColumnSurface = Surface(w, cell, "EndColumnSurface", 0.03f);
    coloring->canDragSurface = w.CreateNode("CanDragSurface", cell);
    looks::AddCellLook(*cell, *coloring, kColumnSpacing, kCellSpacing);
}

void BuildColumn(engine::World& w, engine::Node* field, int index) {
    engine::Node* column = w.CreateNode("Column" + std::to_string(index), field);
    // The integer division gives 2 for five columns, so x runs -4, -2, 0, 2, 4. An even count
    // would shift the columns off centre, while the drag limits and the surroundings stay
    // symmetric.
    column->SetLocalPosition({kColumnSpacing * static_cast<float>(index - kFieldColumns / 2), 0.f, 0.f});
    column->AddComponent<Column>();
    column->AddComponent<ColumnColoringLine>();
    auto* bounds = column->AddComponent<ColumnBounds>();
    auto* player = column->AddComponent<PlayerColumnFightersManager>();
    auto* enemy = column->AddComponent<EnemyColumnSpawnersManager>();

    engine::Node* start = w.CreateNode("ColumnStart", column);
    // Half a spacing before the centre of cell 0, so the column starts at the near edge of that
    // cell's square, z = -1.
    start->SetLocalPosition({0.f, 0.f, -kCellSpacing * 0.5f});
    engine::Node* end = w.CreateNode("ColumnEnd", column);
    end->SetLocalPosition({0.f, 0.f, kColumnLength});
    bounds->columnStartingPoint = start;
    bounds->columnEndinggPoint = end;
    player->playerFighters = w.CreateNode("PlayerFighters", column)->AddComponent<ColumnFighters>();
    enemy->enemyFighters = w.CreateNode("EnemyFighters", column)->AddComponent<ColumnFighters>();

    engine::Node* prison = w.CreateNode("PrisonStation", column);
    // The same spot as ColumnEnd, z = 24, which leaves 18 units of open lane after the last cell
    // at z = 6.
    prison->SetLocalPosition({0.f, 0.f, kColumnLength});
    prison->AddComponent<PrisonStation>();
    looks::AddPrisonLook(*prison, kColumnSpacing);
    looks::AddLaneLook(*column, -kCellSpacing * 0.5f, kColumnLength, kColumnSpacing);

    for (int k = 0; k < kCellsPerColumn; ++k) BuildCell(w, column, k);
}

void BuildLevel(engine::Node& root, const CarContent& cars) {
    engine::World& w = root.GetWorld();
    engine::Node* field = w.CreateNode("GameField", &root);
    field->AddComponent<GameField>();
    field->AddComponent<DragCellsManager>();
    field->AddComponent<SaveLoadGameFieldComponent>();
    field->AddComponent<BuyCellContentHandler>()->spawnerPrefab = &cars.carTemplate;
    for (int c = 0; c < kFieldColumns; ++c) BuildColumn(w, field, c);
    // Gets the same z range as the lanes in BuildColumn, -1 to 24, so the ground and the curbs end
    // where the roads do.
    looks::AddFieldSurroundings(root, kFieldColumns, kColumnSpacing, -kCellSpacing * 0.5f, kColumnLength);

    // The ground the dragged car glides over: wide enough that every ray of the view lands on it.
    engine::Node* area = w.CreateNode("DragArea", &root);
    area->SetLayer(Quarrix::GameLayers::DragArea);
    area->SetPosition({0.f, -0.5f, kColumnLength * 0.5f});
    area->AddComponent<engine::BoxCollider>(engine::Vec3(80.f, 1.f, 120.f));

    // The controller on a node of its own: switching it off at the level's end leaves the field shown.
    auto* drag = w.CreateNode("DragController", &root)->AddComponent<DragController>();
    auto limit = [&](const char* name, engine::Vec3 at) {
        engine::Node* n = w.CreateNode(name, &root);
        n->SetPosition(at);
        return n;
    };
    // The outer edge of the field, not the centre of its last column: 2 * 2.5 = 5, while the outer
    // columns are centred at 4.
    const float halfWidth = kColumnSpacing * (static_cast<float>(kFieldColumns) * 0.5f);
    drag->leftLimit = limit("LeftLimit", {-halfWidth, 0.f, 0.f});
    drag->rightLimit = limit("RightLimit", {halfWidth, 0.f, 0.f});
    // One spacing behind cell 0, z = -2; the forward limit is likewise one spacing past the last
    // cell, z = 8.
    drag->backLimit = limit("BackLimit", {0.f, 0.f, -kCellSpacing});
    drag->forwardLimit = limit("ForwardLimit", {0.f, 0.f, kCellSpacing * static_cast<float>(kCellsPerColumn)});

    // Created last, so the field below it is there when it looks for it.
    root.AddComponent<Quarrix::LevelController>();
}

}  // namespace

// A count of zero or less gives an empty list. The lambda's reference is bound to the caller's
// object, not to this function's parameter, so it stays good after the return.
std::vector<std::unique_ptr<engine::Template>> MakeFieldLevels(const CarContent& cars, int count) {
    std::vector<std::unique_ptr<engine::Template>> levels;
    for (int i = 0; i < count; ++i)
        levels.push_back(std::make_unique<engine::Template>("TestLevel" + std::to_string(i), [&cars](engine::Node& root) { BuildLevel(root, cars); }));
    return levels;
}

}  // namespace roadsiege
