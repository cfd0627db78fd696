// The window for a build without SDL2, OpenGL or Dear ImGui: there is none.
#include <cstdio>

#include "app/window_game.hpp"

namespace roadsiege {

bool HasWindow() { return false; }

int RunWindowed(engine::RunnerOptions, const WindowGameOptions&, engine::RunnerGame) {
    std::fprintf(stderr, "roadsiege: this build has no window (SDL2, OpenGL or Dear ImGui were missing); run bash scripts/setup and build again, or play with --headless\n");
    return engine::kExitFailure;
}

}  // namespace roadsiege
