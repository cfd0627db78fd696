#pragma once
// Console commands for trying the game out (the window's console; a script runs them with "console NAME").

namespace engine {
class DebugConsole;
class World;
}  // namespace engine

namespace roadsiege {

// Debug.WinLevel, Debug.LoseLevel, Debug.AddMoney, Debug.ToggleSounds, Debug.ToggleMusic.
// Debug.ToggleSounds and Debug.ToggleMusic flip the switches of the world's settings bar.
void RegisterDebugCommands(engine::DebugConsole& console, engine::World& world);
// The overlay's fighter count: every fighter in every column's lists.
int CountFighters(engine::World& world);

}  // namespace roadsiege
