#pragma once
// The game in a window: the runner's world, shown and played with touches and the mouse, with sound
// and a debug console. See engine/frontend/window_frontend.hpp for the loop.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/runner/runner.hpp"

namespace roadsiege {

struct WindowGameOptions {
    int width = 540;  // portrait, like a phone
    int height = 960;
    // Said on the command line (--window): otherwise the size the window had when it was last closed
    // is used, as the data folder's kWindowFile keeps it.
    bool sizeGiven = false;
    bool fullscreen = false;
    std::optional<std::string> screenshot;  // a PNG of the last picture
    float speed = 1.f;                      // steps a second, as a multiple of real time
    bool watch = false;                     // reload the content when a file in it changes
    std::filesystem::path contentDir;       // the content folder the game was loaded from
    double difficulty = 1.0;                // and the factor it was loaded with (--difficulty)
};

// The window's last place and size, in the data folder.
inline constexpr const char* kWindowFile = "window.json";

// True when this build has the window (SDL2, OpenGL and Dear ImGui were there to build it).
bool HasWindow();
// Plays the game (as the runner's RunnerGame) as RunSession would, in a window. Exit codes as the runner's; a window that cannot be
// opened (no display) is kExitFailure with a message saying so.
int RunWindowed(engine::RunnerOptions options, const WindowGameOptions& window, engine::RunnerGame game);

}  // namespace roadsiege
