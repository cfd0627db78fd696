#include "app/window_game.hpp"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>
// D-Bus (which SDL opens for the screensaver and input methods) keeps a buffer for the whole run, and
// so do the libraries loaded at run time (the graphics driver, GLVND's vendors, Xcursor, udev). Those
// are unloaded before the leak check at exit, which then cannot name them ("<unknown module>"): they
// are held loaded for the whole run, and what they keep is none of the game's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGL.so\nleak:libGLX.so\nleak:libGLX_mesa.so\nleak:libGLdispatch.so\nleak:libEGL.so\nleak:libEGL_mesa.so\nleak:libXcursor.so\nleak:libudev.so\n";
}
namespace {
const bool kRunTimeLibrariesHeld = [] {
    bool held = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr;
    for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libXcursor.so.1", "libudev.so.1"})
        held = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr && held;
    return held;
}();
}  // namespace
#endif

#include "app/debug_commands.hpp"
#include "app/game_install.hpp"
#include "app/game_world.hpp"
#include "app/runner_game.hpp"
#include "engine/core/world.hpp"
#include "engine/core/log.hpp"
#include "engine/frontend/window_frontend.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/ui/sprite.hpp"
#include "app/window/content_watch.hpp"

namespace roadsiege {
namespace {

// The icon is one of the game's painted pictures.
constexpr const char* kIconPicture = "app_icon";
constexpr int kIconSize = 128;

std::optional<engine::platform::WindowGeometry> ReadGeometry(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    engine::platform::WindowGeometry g;
    for (auto [key, value] : {std::pair{"x", &g.x}, {"y", &g.y}, {"width", &g.width}, {"height", &g.height}}) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) {
            engine::log::Warning(file.string() + " does not hold the window's place and size (" + key + "); the window opens at its default");
            return std::nullopt;
        }
        *value = j[key].get<int>();
    }
    if (g.width < 64 || g.height < 64 || g.width > 16384 || g.height > 16384) return std::nullopt;
    return g;
}

void WriteGeometry(const std::filesystem::path& file, const engine::platform::WindowGeometry& g) {
    std::ofstream out(file, std::ios::trunc);
    if (!(out << nlohmann::json{{"x", g.x}, {"y", g.y}, {"width", g.width}, {"height", g.height}}.dump() << "\n"))
        engine::log::Warning("the window's place and size could not be kept in " + file.string());
}

}  // namespace

namespace {

// The content folder loaded again after an edit. Sound content replaces what is in play and the level
// starts again on it; content with faults leaves the game as it was and shows them, until mended.
void ReloadEditedContent(engine::World& world, engine::frontend::WindowFrontend& frontend, const std::filesystem::path& dir, double difficulty) {
    std::vector<engine::content::LoadError> errors;
    if (!ReloadContentFolder(world, dir, errors, difficulty)) {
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
    // Where the player left the window last time (the size unless another is asked for).
    const engine::DataDirResult dir = engine::ResolveDataDir(options.dataDir, options.appFolder);
    const std::filesystem::path geometryFile = dir.error.empty() ? std::filesystem::path(dir.path) / kWindowFile : std::filesystem::path();
    if (!geometryFile.empty())
        if (const auto last = ReadGeometry(geometryFile)) {
            f.window.x = last->x;
            f.window.y = last->y;
            if (!window.sizeGiven) {
                f.window.width = last->width;
                f.window.height = last->height;
            }
        }
    if (const engine::SpritePainter* paint = engine::SpriteLibrary::FindPainter(kIconPicture))
        f.paintIcon = [paint](int& w, int& h, std::vector<std::uint8_t>& rgba) {
            w = h = kIconSize;
            rgba.assign(static_cast<std::size_t>(kIconSize * kIconSize * 4), 0);
            (*paint)(kIconSize, kIconSize, rgba);
        };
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
        game.betweenFrames = [&watch, &frontend, dir = window.contentDir, difficulty = window.difficulty](engine::World& world) {
            if (watch.Changed()) ReloadEditedContent(world, *frontend, dir, difficulty);
        };
    }
    // Always recorded, in memory: F8 saves what was played so far, to attach to a fault report.
    options.recordInMemory = true;
    options.madeBy = "window";
    const int code = engine::RunSession(options, game);
    // A full-screen window says nothing of the size the player wants a window at.
    if (!geometryFile.empty() && !frontend->Window().Fullscreen() && std::filesystem::is_directory(geometryFile.parent_path()))
        WriteGeometry(geometryFile, frontend->Window().Geometry());
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit would come after the graphics driver is unloaded, when what it keeps can
    // no longer be named or told apart from ours: check now, with everything of the game gone.
    __lsan_do_leak_check();
#endif
    return code;
}

}  // namespace roadsiege
