/*
 * Connects the parts on a car's node to its active skin. Awake caches the parts, and OnEnable and
 * OnDisable add and remove the same four handlers on the drag component and the cell content. The
 * handlers ask the skin controller for the active skin on each call instead of caching it, and do
 * nothing when there is none. Drag events go on to the skin, a cell change moves the skin's
 * spawner between column managers, and a purchase starts the skin's move into the cell.
 */
#include "field/contents/car.hpp"

#include "battle/column/player_column_fighters_manager.hpp"
#include "engine/core/node.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// Null for a missing cell, column or manager, so callers need one test for all three.
PlayerColumnFightersManager* FightersManagerOf(Cell* cell) {
    Column* column = cell ? cell->ParentRow.Get() : nullptr;
    return column ? column->PlayerColumnFightersManager() : nullptr;
}
}  // namespace

void Car::Awake() {
    engine::Node* node = GetNode();
    carDragComponent = node->GetComponent<CarDragComponent>();
    carSkinController = node->GetComponent<Roadsiege::CarSkinController>();
    carCellContent = node->GetComponent<BaseCellContent>();
    carCostComponent = node->GetComponent<CellContentCostComponent>();
}

// Relies on the references Awake has cached; a part that is missing is skipped here and in
// OnDisable alike.
void Car::OnEnable() {
    if (CarDragComponent* drag = carDragComponent.Get()) {
        drag->StartDragEvent.Add(this, &Car::OnStartDrag);
        drag->StopDragEvent.Add(this, &Car::OnStopDrag);
    }
    if (BaseCellContent* content = carCellContent.Get()) {
        content->ChangeCell.Add(this, &Car::OnChangeCell);
        content->BuyNewContent.Add(this, &Car::OnBuyNewContent);
    }
}

void Car::OnDisable() {
    if (CarDragComponent* drag = carDragComponent.Get()) {
        drag->StartDragEvent.Remove(this, &Car::OnStartDrag);
        drag->StopDragEvent.Remove(this, &Car::OnStopDrag);
    }
    if (BaseCellContent* content = carCellContent.Get()) {
        content->ChangeCell.Remove(this, &Car::OnChangeCell);
        content->BuyNewContent.Remove(this, &Car::OnBuyNewContent);
    }
}

void Car::OnStartDrag() {
    CarSkinController* controller = carSkinController.Get();
    if (CarSkin* skin = controller ? controller->ActiveCarSkin() : nullptr) skin->StartDrag();
}

void Car::OnStopDrag() {
    CarSkinController* controller = carSkinController.Get();
    if (CarSkin* skin = controller ? controller->ActiveCarSkin() : nullptr) skin->StopDrag();
}

// The argument is unused because the content has already recorded both the old and the new cell
// when it raises ChangeCell. On a first placement the previous cell is null, so the spawner is
// only added.
void Car::OnChangeCell(Cell* /*cell*/) {
    CarSkinController* controller = carSkinController.Get();
    CarSkin* skin = controller ? controller->ActiveCarSkin() : nullptr;
    BaseCellContent* content = carCellContent.Get();
    if (!skin || !content) return;
    PlayerColumnFighterSpawner* spawner = skin->Spawner();
    // A move within one column removes and re-adds; across columns the spawner changes lists.
    if (PlayerColumnFightersManager* previous = FightersManagerOf(content->PrevCell())) previous->RemoveSpawner(spawner);
    // Must follow the removal: for a move within one column both pointers are the same manager,
    // and adding first would leave the spawner out of its list.
    if (PlayerColumnFightersManager* current = FightersManagerOf(content->ActiveCell())) current->AddSpawner(spawner);
}

void Car::OnBuyNewContent() {
    CarSkinController* controller = carSkinController.Get();
    CarSkin* skin = controller ? controller->ActiveCarSkin() : nullptr;
    BaseCellContent* content = carCellContent.Get();
    Cell* cell = content ? content->ActiveCell() : nullptr;
    Roadsiege::CarMoveComponent* mover = skin ? skin->CarMoveComponent() : nullptr;
    // The cell gives the position and the skin gives the mover, so without either one the car
    // stays where it is.
    if (!cell || !mover) return;
    // The cell is both the path's origin and its end: the authored offsets shape the swoop around it.
    const engine::Vec3 at = cell->GetNode()->Position();
    // Only x and z are passed; the cell's height plays no part in the call.
    mover->StartMoveToCell(at.x, at.z, at.x, at.z);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::Car> kCarType{"Car", [](auto& t) {
    // The same four parts that Awake looks up.
    t.template Requires<Quarrix::Roadsiege::CarDragComponent, Quarrix::Roadsiege::CarSkinController, Quarrix::Roadsiege::BaseCellContent,
        Quarrix::Roadsiege::CellContentCostComponent>();
}};
}  // namespace
