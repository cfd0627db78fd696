/*
 * Sets which of a cell's overlay nodes are visible and registers the four references as content
 * fields. The amount each surface is filled is not handled here; callers fetch a surface through
 * the getters for that.
 */
#include "field/grid/cell_coloring_component.hpp"

#include "engine/core/node.hpp"
#include "field/grid/coloring_surface.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CellColoringComponent::Start() {
    // Each reference is tested on its own, so a cell authored without one overlay still gets the
    // other one hidden.
    if (ColoringSurface* s = redSurface.Get()) s->GetNode()->SetActive(false);
    if (ColoringSurface* s = spawnTimerSurface.Get()) s->GetNode()->SetActive(false);
}

void CellColoringComponent::EnableDragSurface(bool isEnable) {
    if (engine::Node* n = canDragSurface.Get()) n->SetActive(isEnable);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CellColoringComponent> kCellColoringComponentType{"CellColoringComponent", [](auto& t) {
    t.Field("redSurface", &Quarrix::Roadsiege::CellColoringComponent::redSurface)
        .Field("spawnTimerSurface", &Quarrix::Roadsiege::CellColoringComponent::spawnTimerSurface)
        .Field("endColumnSurface", &Quarrix::Roadsiege::CellColoringComponent::endColumnSurface)
        .Field("canDragSurface", &Quarrix::Roadsiege::CellColoringComponent::canDragSurface);
}};
}  // namespace
