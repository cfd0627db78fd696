#pragma once
// A playable level built in code, with the game's real input path: touches go through the engine's
// Input subsystem and the InputManager ("InputStart"/"InputUpdate"/"InputEnd") into the drag controller,
// which casts camera rays against the cells' drag boxes ("Cell") and the ground ("DragArea"); button
// taps go through the interface. The camera looks straight down on the field from high up: the drag projects the finger at the
// ray's hit distance taken as depth, which is exact only under the camera's centre, so a high camera keeps
// the error small across the field.
//
// Layout: column c at x = 2c - (columns - 1), cell j at z = 2j; each cell's anchor at its own position
// (height 0) and a 1.8 x 0.2 x 1.8 drag box on layer "Cell". The drag area is a flat box on layer
// "DragArea" whose top is at height 0 and which covers the whole view.
#include <memory>
#include <string>
#include <vector>

#include "battle/coloring/column_coloring_line.hpp"
#include "core/util/game_layers.hpp"
#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "config/car_config.hpp"
#include "config/merge_config.hpp"
#include "core/boot/input_manager.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/drag/drag_controller.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/cell_drag_box.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/grid/column_bounds.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/car_merge_component.hpp"
#include "field/shop/buy_cell_content_handler.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/prison/prison_station.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "field/contents/spawn_transform.hpp"
#include "tests/field/shop/shop_test_support.hpp"
#include "ui/screens/screens.hpp"

namespace field_rig {

using namespace Quarrix;
using namespace Quarrix::Roadsiege;
using shop_test::kDt;

struct FieldShape {
    int columns = 3;
    int cells = 3;
    int openRows = 1;
};

struct Limits {
    float left = -20.f, right = 20.f, back = -20.f, forward = 40.f;
};

class FieldRig {
public:
    static constexpr int kMergeLevels = 3;
    static constexpr float kCameraHeight = 60.f;

    explicit FieldRig(FieldShape shape = {}, Limits limits = {}, int money = 100000) : shape_(shape), limits_(limits) {
        physics = &engine::Physics::Get(world);
        for (int i = 0; i < kMergeLevels; ++i) {
            skins.push_back(std::make_unique<engine::Template>("Skin" + std::to_string(i), [this](engine::Node& root) { BuildSkin(root); }));
            levels[i].mergeIndex = i;
            levels[i].mergeVisualCar = skins.back().get();
            mergeConfig.mergeConfigs.push_back(&levels[i]);
        }
        mergeConfig.cellContentPrefab = &carTemplate;
        coreConfig.coreMergeConfig = &mergeConfig;

        game.Boot(money, &coreConfig);
        game.saveLoad->SetOpenRowsCount(shape.openRows);
        shop.emplace(world);
        auto* screen = shop->screen->AddComponent<GamePlayScreen>();
        screen->uIDragCellsHandler = shop->dragCellsHandler;
        screen->buttonStartFight = shop->fightButton;
        screen->buyCellContentButton = shop->buyButton;
        shop->uiManager->gamePlayScreen = screen;
        game.game->uiManager = shop->uiManager;
        shop->Show();

        world.CreateNode("InputManager")->AddComponent<InputManager>();
        engine::Node* cam = world.CreateNode("MainCamera");
        camera = cam->AddComponent<engine::Camera>(true);
        const float midZ = static_cast<float>(shape.cells - 1);
        cam->SetPosition({0.f, kCameraHeight, midZ});
        cam->SetRotation(engine::LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));

        level = world.Instantiate(levelTemplate);
        field = level->GetComponentInChildren<GameField>();
        drag = level->GetComponentInChildren<DragController>();
        world.Step(kDt);
    }

    // --- where things are --------------------------------------------------------------------
    Cell* CellAt(int column, int index) const { return field->columns[static_cast<std::size_t>(column)]->GetCell(index); }
    engine::Vec3 CellPoint(int column, int index) const { return CellAt(column, index)->GetNode()->Position(); }
    BaseCellContent* ContentAt(int column, int index) const { return CellAt(column, index)->CellContent(); }
    CarDragComponent* DragOf(BaseCellContent* content) const { return content ? content->GetNode()->GetComponent<CarDragComponent>() : nullptr; }
    int MergeIndexAt(int column, int index) const {
        BaseCellContent* c = ContentAt(column, index);
        return c && c->MergeComponent() ? c->MergeComponent()->MergeIndex() : -1;
    }
    int WorthAt(int column, int index) const {
        BaseCellContent* c = ContentAt(column, index);
        return c && c->CostComponent() ? c->CostComponent()->CellContentCost() : -1;
    }
    engine::Vec2 Screen(const engine::Vec3& worldPoint) const {
        const engine::Vec3 s = camera->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }

    // --- the finger --------------------------------------------------------------------------
    void Down(const engine::Vec3& worldPoint) {
        game.touches.Begin(0, Screen(worldPoint));
        world.Step(kDt);
    }
    void MoveTo(const engine::Vec3& worldPoint) {
        game.touches.Move(0, Screen(worldPoint));
        world.Step(kDt);
    }
    void Up(const engine::Vec3& worldPoint) {
        game.touches.End(0, Screen(worldPoint));
        world.Step(kDt);
    }
    // Down on one point, a few moves over the field, up on the other.
    void DragFromTo(const engine::Vec3& from, const engine::Vec3& to, int steps = 4) {
        Down(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Up(to);
    }
    void DragCell(int fromColumn, int fromIndex, int toColumn, int toIndex) {
        DragFromTo(CellPoint(fromColumn, fromIndex), CellPoint(toColumn, toIndex));
    }

    // A car bought with the buy-car button, as the player does it.
    bool BuyCar() { return game.Tap("BuyCarButton"); }

    engine::World world;
    shop_test::GameHarness game{world};
    std::optional<shop_test::ShopCanvas> shop;
    engine::Physics* physics = nullptr;
    engine::Camera* camera = nullptr;
    engine::Node* level = nullptr;
    GameField* field = nullptr;
    DragController* drag = nullptr;

    CarConfig carConfig;
    MergeConfig levels[kMergeLevels];
    CoreMergeConfig mergeConfig;
    Quarrix::CoreConfig coreConfig;
    std::vector<std::unique_ptr<engine::Template>> skins;
    engine::Template carTemplate{"Car", [](engine::Node& root) { BuildCar(root); }};
    engine::Template levelTemplate{"Level", [this](engine::Node& root) { BuildLevel(root); }};

private:
    static void BuildCar(engine::Node& car) {
        car.AddComponent<CarCellContent>();
        car.AddComponent<CarDragComponent>();
        car.AddComponent<CarMergeComponent>();
        car.AddComponent<CarSkinController>();
        car.AddComponent<CellContentCostComponent>();
        car.AddComponent<Car>();
    }

    void BuildSkin(engine::Node& skin) {
        engine::World& w = skin.GetWorld();
        skin.AddComponent<CarSkin>()->carConfig = &carConfig;
        skin.AddComponent<CarMoveComponent>();
        skin.AddComponent<CarCrashComponent>();
        skin.AddComponent<BaseHpComponent>();
        w.CreateNode("Body", &skin)->AddComponent<CarMoveObject>();
        engine::Node* spawner = w.CreateNode("Spawner", &skin);
        spawner->AddComponent<PlayerColumnFighterSpawner>();
        spawner->AddComponent<SpawnerActivator>();
        w.CreateNode("SpawnPoint", spawner)->AddComponent<SpawnTransform>();
    }

    void BuildLevel(engine::Node& root) {
        engine::World& w = root.GetWorld();
        engine::Node* fieldNode = w.CreateNode("Field", &root);
        fieldNode->AddComponent<GameField>();
        fieldNode->AddComponent<DragCellsManager>();
        fieldNode->AddComponent<BuyCellContentHandler>()->spawnerPrefab = &carTemplate;
        for (int c = 0; c < shape_.columns; ++c) {
            engine::Node* column = w.CreateNode("Column" + std::to_string(c), fieldNode);
            column->SetLocalPosition({2.f * static_cast<float>(c) - static_cast<float>(shape_.columns - 1), 0.f, 0.f});
            column->AddComponent<Column>();
            column->AddComponent<ColumnColoringLine>();
            auto* bounds = column->AddComponent<ColumnBounds>();
            auto* player = column->AddComponent<PlayerColumnFightersManager>();
            auto* enemy = column->AddComponent<EnemyColumnSpawnersManager>();
            bounds->columnStartingPoint = w.CreateNode("Start", column);
            bounds->columnEndinggPoint = w.CreateNode("End", column);
            bounds->columnEndinggPoint->SetLocalPosition({0.f, 0.f, 30.f});
            player->playerFighters = w.CreateNode("PlayerFighters", column)->AddComponent<ColumnFighters>();
            enemy->enemyFighters = w.CreateNode("EnemyFighters", column)->AddComponent<ColumnFighters>();
            w.CreateNode("Prison", column)->AddComponent<PrisonStation>();
            for (int j = 0; j < shape_.cells; ++j) {
                engine::Node* cell = w.CreateNode("Cell" + std::to_string(j), column);
                cell->SetLocalPosition({0.f, 0.f, 2.f * static_cast<float>(j)});
                cell->AddComponent<Cell>();
                cell->AddComponent<CellColoringComponent>();
                cell->AddComponent<CellDragComponent>();
                w.CreateNode("Anchor", cell)->AddComponent<CellContentTransform>();
                engine::Node* box = w.CreateNode("DragBox", cell);
                box->SetLayer(Quarrix::GameLayers::Cell);
                box->AddComponent<CellDragBox>();
                box->AddComponent<engine::BoxCollider>(engine::Vec3(1.8f, 0.2f, 1.8f));
            }
        }

        engine::Node* area = w.CreateNode("DragArea", &root);
        area->SetLayer(Quarrix::GameLayers::DragArea);
        area->SetPosition({0.f, -0.5f, 0.f});
        area->AddComponent<engine::BoxCollider>(engine::Vec3(200.f, 1.f, 200.f));

        // On a node of its own: switching it off at level end leaves the field shown.
        engine::Node* dragNode = w.CreateNode("DragController", &root);
        auto* controller = dragNode->AddComponent<DragController>();
        auto limit = [&](const char* name, engine::Vec3 at) {
            engine::Node* n = w.CreateNode(name, &root);
            n->SetPosition(at);
            return n;
        };
        controller->leftLimit = limit("LeftLimit", {limits_.left, 0.f, 0.f});
        controller->rightLimit = limit("RightLimit", {limits_.right, 0.f, 0.f});
        controller->backLimit = limit("BackLimit", {0.f, 0.f, limits_.back});
        controller->forwardLimit = limit("ForwardLimit", {0.f, 0.f, limits_.forward});
    }

    FieldShape shape_;
    Limits limits_;
};

}  // namespace field_rig
