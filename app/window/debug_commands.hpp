#pragma once
// Console commands and a script verb for trying the game out in the window.
#include "engine/runner/script.hpp"

namespace engine {
class DebugConsole;
class World;
}  // namespace engine

namespace roadsiege {

// Debug.WinLevel, Debug.LoseLevel, Debug.AddMoney, Debug.ToggleSounds, Debug.ToggleMusic.
void RegisterDebugCommands(engine::DebugConsole& console);
// "console NAME": runs the debug console command NAME when its time comes.
engine::ScriptVerb ConsoleVerb();
// The overlay's fighter count: every fighter in every column's lists.
int CountFighters(engine::World& world);

}  // namespace roadsiege
