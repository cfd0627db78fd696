#pragma once
// A playable level from the field fixtures (tests/field/fixtures/templates/drag), with the game's real input path: touches go through the engine's
// Input subsystem and the InputManager ("InputStart"/"InputUpdate"/"InputEnd") into the drag controller,
// which casts camera rays against the cells' drag boxes ("Cell") and the ground ("DragArea"); button
// taps go through the interface. The camera looks straight down on the field from high up: the drag projects the finger at the
// ray's hit distance taken as depth, which is exact only under the camera's centre, so a high camera keeps
// the error small across the field.
//
// Layout ("level_3x3" and the other shapes): column c at x = 2c - (columns - 1), cell j at z = 2j; each
// cell's anchor at its own position (height 0) and a 1.8 x 0.2 x 1.8 drag box on layer "Cell". The drag
// area is a flat box on layer "DragArea" whose top is at height 0 and which covers the whole view. The
// car has three merge levels (configs/drag); the buttons are the gameplay canvas of the shop tests.
#include <optional>
#include <string>

#include "battle/column/player_column_fighters_manager.hpp"
#include "core/boot/input_manager.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/drag/drag_controller.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/merge/car_merge_component.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "tests/field/fixtures/fixture_content.hpp"
#include "tests/field/shop/shop_test_support.hpp"

namespace field_rig {

using namespace Quarrix;
using namespace Quarrix::Roadsiege;
using shop_test::kDt;

struct FieldShape {
    int columns = 3;
    int cells = 3;
    int openRows = 1;
};

// Where a test wants the drag limits (x of the left and right ones, z of the back and forward ones).
struct Limits {
    float left = -20.f, right = 20.f, back = -20.f, forward = 40.f;
};

class FieldRig {
public:
    static constexpr float kCameraHeight = 60.f;

    // Without limits the level keeps its authored ones, far outside the field.
    explicit FieldRig(FieldShape shape = {}, std::optional<Limits> limits = std::nullopt, int money = 100000) {
        physics = &engine::Physics::Get(world);
        game.Boot(money, &fixtures::RecordAt<Quarrix::CoreConfig>("configs/drag#core"));
        game.saveLoad->SetOpenRowsCount(shape.openRows);
        shop.emplace(world, shop_test::kGameplayCanvas);
        game.game->uiManager = shop->uiManager;
        shop->Show();

        world.CreateNode("InputManager")->AddComponent<InputManager>();
        engine::Node* cam = world.CreateNode("MainCamera");
        camera = cam->AddComponent<engine::Camera>(true);
        const float midZ = static_cast<float>(shape.cells - 1);
        cam->SetPosition({0.f, kCameraHeight, midZ});
        cam->SetRotation(engine::LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));

        const std::string levelName = "templates/drag/level_" + std::to_string(shape.columns) + "x" + std::to_string(shape.cells);
        level = world.Instantiate(fixtures::TemplateAt(levelName));
        field = level->GetComponentInChildren<GameField>();
        drag = level->GetComponentInChildren<DragController>();
        // The controller reads its limits at each move, so they can move after the level is built.
        if (limits) {
            level->FindChild("LeftLimit")->SetPosition({limits->left, 0.f, 0.f});
            level->FindChild("RightLimit")->SetPosition({limits->right, 0.f, 0.f});
            level->FindChild("BackLimit")->SetPosition({0.f, 0.f, limits->back});
            level->FindChild("ForwardLimit")->SetPosition({0.f, 0.f, limits->forward});
        }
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
};

}  // namespace field_rig
