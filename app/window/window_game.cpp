#include "app/window_game.hpp"

#include <SDL.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// D-Bus (which SDL opens for the screensaver and input methods) keeps a buffer for the whole run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

#include "app/debug_commands.hpp"
#include "app/game_install.hpp"
#include "app/game_world.hpp"
#include "app/runner_game.hpp"
#include "engine/core/world.hpp"
#include "engine/core/log.hpp"
#include "engine/frontend/window_frontend.hpp"
#include "engine/runner/checked_input.hpp"
#include "app/window/content_watch.hpp"

namespace roadsiege {

namespace {

// The content folder loaded again after an edit. Sound content replaces what is in play and the level
// starts again on it; content with faults leaves the game as it was and shows them, until mended.
void ReloadEditedContent(engine::World& world, engine::frontend::WindowFrontend& frontend, const std::filesystem::path& dir) {
    std::vector<engine::content::LoadError> errors;
    if (!ReloadContentFolder(world, dir, errors)) {
        std::vector<std::string> lines;
        for (const auto& e : errors) lines.push_back(engine::Printable(e.ToString()));
        for (const auto& line : lines) engine::log::Error("content: " + line);
        lines.push_back("");
        lines.push_back("The game goes on with the content it had. Mend the files and they are loaded again.");
        frontend.Console().SetPanel("The edited content has " + std::to_string(errors.size()) + (errors.size() == 1 ? " fault" : " faults"), std::move(lines));
        return;
    }
    frontend.Console().SetPanel("", {});
    // What the renderer kept by the old content's addresses would be taken for the new content's.
    frontend.Renderer().ForgetContent();
    engine::log::Info("content loaded again from " + dir.string() + "; the level starts again");
}

}  // namespace

bool HasWindow() { return true; }

int RunWindowed(engine::RunnerOptions options, const WindowGameOptions& window, engine::RunnerGame game) {
    engine::frontend::FrontendOptions f;
    f.window.title = "Roadsiege";
    f.window.width = window.width;
    f.window.height = window.height;
    f.window.fullscreen = window.fullscreen;
    f.screenshot = window.screenshot;
    if (options.dt > 0.f) f.stepsPerSecond = window.speed / options.dt;
    f.keyCommands = {{SDLK_F8, kSaveReplayCommand}};
    // A designer edits the content in another window and watches the game take it.
    f.pauseWhenUnfocused = !window.watch;
    std::string error;
    std::unique_ptr<engine::frontend::WindowFrontend> frontend = engine::frontend::WindowFrontend::Open(f, error);
    if (!frontend) {
        std::fprintf(stderr, "%s: %s\n%s: play without a window with --headless\n", kAppName, error.c_str(), kAppName);
        return engine::kExitFailure;
    }
    frontend->onAttach = [&frontend](engine::World&) {
        frontend->Console().AddFigure("fighters", [](engine::World& w) { return std::to_string(CountFighters(w)); });
    };
    options.frameSource = frontend.get();
    ContentWatch watch;
    if (window.watch) {
        if (!watch.Start(window.contentDir, error)) {
            std::fprintf(stderr, "%s: --watch: %s\n", kAppName, error.c_str());
            return engine::kExitFailure;
        }
        game.betweenFrames = [&watch, &frontend, dir = window.contentDir](engine::World& world) {
            if (watch.Changed()) ReloadEditedContent(world, *frontend, dir);
        };
    }
    // Always recorded, in memory: F8 saves what was played so far, to attach to a fault report.
    options.recordInMemory = true;
    options.madeBy = "window";
    const int code = engine::RunSession(options, game);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit would come after the graphics driver is unloaded, when what it keeps can
    // no longer be named or told apart from ours: check now, with everything of the game gone.
    __lsan_do_leak_check();
#endif
    return code;
}

}  // namespace roadsiege
