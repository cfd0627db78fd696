#pragma once
// The look of the field: the ground and its surroundings (grass, trees, rocks, fences), the lanes,
// the cells with their overlays, and the prison stations at the lanes' far end; and the scene's light.
namespace engine {
class Node;
class World;
}  // namespace engine

namespace Quarrix::Roadsiege {
class CellColoringComponent;
}

namespace roadsiege::looks {

// A cell's tile, and the looks of its four overlays: the open-cell highlight, the enemy-ground and
// end-of-column tints, and the spawn timer's bar (filled from the cell's left edge by the surface's
// x scale).
void AddCellLook(engine::Node& cell, Quarrix::Roadsiege::CellColoringComponent& coloring, float width, float depth);
// A lane's road from its start to its end (local z), width across.
void AddLaneLook(engine::Node& column, float startZ, float endZ, float width);
// The prison station at the end of a lane: walls, a barred door, a padlock, flags.
void AddPrisonLook(engine::Node& prison, float width);
// The ground under a field of that many lanes, the curbs between them, and the land around.
void AddFieldSurroundings(engine::Node& level, int columns, float columnSpacing, float startZ, float endZ);
// Sunlight and sky for the game scene.
void AddSceneLighting(engine::World& world);

}  // namespace roadsiege::looks
