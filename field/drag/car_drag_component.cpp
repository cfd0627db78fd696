#include "field/drag/car_drag_component.hpp"

#include "core/util/saturating_int.hpp"
#include "engine/core/node.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/merge/car_merge_component.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarDragComponent::Awake() {
    mergeComponent = GetNode()->GetComponent<CarMergeComponent>();
    cellContent = GetNode()->GetComponent<BaseCellContent>();
    carSkinController = GetNode()->GetComponent<CarSkinController>();
}

void CarDragComponent::StartDrag() { StartDragEvent.Raise(); }

void CarDragComponent::EndDrag() { StopDragEvent.Raise(); }

void CarDragComponent::EndDragToEmptyCell() {
    // A fresh spawn interval in the new cell.
    if (!carSkinController) return;
    if (CarSkin* skin = carSkinController->ActiveCarSkin())
        if (PlayerColumnFighterSpawner* spawner = skin->Spawner()) spawner->ResetTimer();
}

bool CarDragComponent::EndDragToFillCell(BaseCellContent* endCellContent) {
    if (!endCellContent || !endCellContent->MergeComponent() || !mergeComponent) return false;
    if (!mergeComponent->Merge(endCellContent->MergeComponent())) return false;
    // After the merge, so that the listeners of "MergeCar" still see the target's old worth. This car
    // is destroyed only at the end of the frame, so its worth can still be read.
    CellContentCostComponent* mine = cellContent ? cellContent->CostComponent() : nullptr;
    CellContentCostComponent* theirs = endCellContent->CostComponent();
    if (mine && theirs) theirs->SetCellContentCost(SaturatingAdd(theirs->CellContentCost(), mine->CellContentCost()));
    return true;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarDragComponent> kCarDragComponentType{"CarDragComponent", [](auto& t) {
    t.template Requires<Quarrix::Roadsiege::CarMergeComponent, Quarrix::Roadsiege::BaseCellContent>();
}};
}  // namespace
