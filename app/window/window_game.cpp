#include "app/window_game.hpp"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// D-Bus (which SDL opens for the screensaver and input methods) keeps a buffer for the whole run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

#include "app/runner_game.hpp"
#include "app/window/debug_commands.hpp"
#include "app/window/game_sounds.hpp"
#include "engine/core/world.hpp"
#include "engine/frontend/window_frontend.hpp"
#include "engine/services/debug_console.hpp"

namespace roadsiege {

bool HasWindow() { return true; }

int RunWindowed(engine::RunnerOptions options, const WindowGameOptions& window, engine::RunnerGame game) {
    engine::frontend::FrontendOptions f;
    f.window.title = "Roadsiege";
    f.window.width = window.width;
    f.window.height = window.height;
    f.window.fullscreen = window.fullscreen;
    f.screenshot = window.screenshot;
    if (options.dt > 0.f) f.stepsPerSecond = 1.f / options.dt;
    std::string error;
    std::unique_ptr<engine::frontend::WindowFrontend> frontend = engine::frontend::WindowFrontend::Open(f, error);
    if (!frontend) {
        std::fprintf(stderr, "%s: %s\n%s: play without a window with --headless\n", kAppName, error.c_str(), kAppName);
        return engine::kExitFailure;
    }
    frontend->onAttach = [&frontend](engine::World& world) {
        if (auto* audio = world.GetSubsystem<engine::Audio>()) world.AddSubsystem<GameSounds>(audio->GetMixer());
        if (auto* console = world.GetSubsystem<engine::DebugConsole>()) RegisterDebugCommands(*console, world);
        frontend->Console().AddFigure("fighters", [](engine::World& w) { return std::to_string(CountFighters(w)); });
    };
    options.frameSource = frontend.get();
    const int code = engine::RunHeadless(options, game);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit would come after the graphics driver is unloaded, when what it keeps can
    // no longer be named or told apart from ours: check now, with everything of the game gone.
    __lsan_do_leak_check();
#endif
    return code;
}

}  // namespace roadsiege
