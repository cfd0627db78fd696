/*
 * Looks up a car's drag, merge and cost parts on its own node and stores them in the references
 * the base class declares, so the base accessors return them.
 */
#include "field/contents/car_cell_content.hpp"

#include "engine/core/node.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/merge/car_merge_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarCellContent::AwakeInit() {
    // The base lookup runs first, so the car's own assignments below have the last word if both
    // set a reference.
    BaseCellContent::AwakeInit();
    engine::Node* node = GetNode();
    dragableComponent = node->GetComponent<CarDragComponent>();
    mergeComponent = node->GetComponent<CarMergeComponent>();
    costComponent = node->GetComponent<CellContentCostComponent>();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarCellContent> kCarCellContentType{"CarCellContent", [](auto& t) {
    t.template Requires<Quarrix::Roadsiege::CarDragComponent, Quarrix::Roadsiege::CarMergeComponent, Quarrix::Roadsiege::CellContentCostComponent>();
}};
}  // namespace
