#include "field/grid/cell_coloring_component.hpp"

#include "engine/core/node.hpp"
#include "field/grid/coloring_surface.hpp"

namespace Quarrix::Roadsiege {

void CellColoringComponent::Start() {
    if (ColoringSurface* s = redSurface.Get()) s->GetNode()->SetActive(false);
    if (ColoringSurface* s = spawnTimerSurface.Get()) s->GetNode()->SetActive(false);
}

void CellColoringComponent::EnableDragSurface(bool isEnable) {
    if (engine::Node* n = canDragSurface.Get()) n->SetActive(isEnable);
}

}  // namespace Quarrix::Roadsiege
