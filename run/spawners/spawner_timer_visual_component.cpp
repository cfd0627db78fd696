/*
 * Passes a fill share on to the spawn-timer surface of whichever cell the caller names, and keeps
 * no state of its own between calls.
 */
#include "run/spawners/spawner_timer_visual_component.hpp"

#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void SpawnerTimerVisualComponent::UpdateVisual(CellColoringComponent* coloirngComponent, float fillAmount) {
    if (ColoringSurface* surface = coloirngComponent ? coloirngComponent->SpawnTimerSurface() : nullptr) surface->UpdatSurface(fillAmount);
}

// Goes through UpdateVisual with a share of zero, so a null component or a missing surface is
// skipped here too.
void SpawnerTimerVisualComponent::ResetVisualComponent(CellColoringComponent* coloirngComponent) { UpdateVisual(coloirngComponent, 0.f); }

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::SpawnerTimerVisualComponent> kSpawnerTimerVisualComponentType{"SpawnerTimerVisualComponent"};
}  // namespace
