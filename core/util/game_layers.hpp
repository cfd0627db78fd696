#pragma once
// The game's physics layers. Their numbers are fixed: RegisterGameLayers gives the names their numbers
// in this order, so templates (which name layers) and code (which uses the numbers) always agree.
namespace engine {
class World;
}

namespace Quarrix {

namespace GameLayers {
inline constexpr int Cell = 1;         // the cells' drag boxes, hit by the drag-and-drop ray
inline constexpr int DragArea = 2;     // the ground a dragged car glides over
inline constexpr int Fighter = 3;      // living fighters: what their rays look for
inline constexpr int DeadFighter = 4;  // fighters playing their death, seen by nothing
}  // namespace GameLayers

// Idempotent. Runs by itself when the program starts; a test may call it again safely.
void RegisterGameLayers();

// Which of the game's layers touch, in a world's physics: "DeadFighter" touches nothing, so a fighter
// that dies inside a trigger zone leaves it at once (with an exit) and is seen by nothing while it
// plays its death.
void ConfigureGameLayerCollisions(engine::World& world);

}  // namespace Quarrix
