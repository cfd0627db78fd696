#pragma once
// The overlays of one cell: the enemy-territory surface and the end-of-column surface painted by the
// column's coloring line, the spawn-timer fill of the car standing in the cell, and the highlight of
// an open cell. All four are authored.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class ColoringSurface;

class CellColoringComponent : public engine::Component {
public:
    engine::Ref<ColoringSurface> redSurface;
    engine::Ref<ColoringSurface> spawnTimerSurface;
    engine::Ref<ColoringSurface> endColumnSurface;
    engine::Ref<engine::Node> canDragSurface;

    ColoringSurface* RedSurface() const { return redSurface.Get(); }
    ColoringSurface* SpawnTimerSurface() const { return spawnTimerSurface.Get(); }
    ColoringSurface* EndColumnSurface() const { return endColumnSurface.Get(); }

    // Shows the open-cell highlight; a missing highlight node is skipped.
    void EnableDragSurface(bool isEnable);

protected:
    // The end-of-column surface hides itself; the red and spawn-timer ones are hidden here.
    void Start() override;
};

}  // namespace Quarrix::Roadsiege
