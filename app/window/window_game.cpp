#include "app/window_game.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// D-Bus (which SDL opens for the screensaver and input methods) keeps a buffer for the whole run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

#include "app/runner_game.hpp"
#include "engine/core/log.hpp"
#include "app/window/debug_commands.hpp"
#include "app/window/game_sounds.hpp"
#include "engine/core/world.hpp"
#include "engine/frontend/window_frontend.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/ui/sprite.hpp"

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
    if (const engine::SpritePainter* paint = engine::SpriteLibrary::FindPainter(kIconPicture)) {
        f.window.iconWidth = f.window.iconHeight = kIconSize;
        f.window.iconRgba.assign(static_cast<std::size_t>(kIconSize * kIconSize * 4), 0);
        (*paint)(kIconSize, kIconSize, f.window.iconRgba);
    }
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
        if (auto* console = world.GetSubsystem<engine::DebugConsole>()) RegisterDebugCommands(*console);
        frontend->Console().AddFigure("fighters", [](engine::World& w) { return std::to_string(CountFighters(w)); });
    };
    options.frameSource = frontend.get();
    const int code = engine::RunHeadless(options, game);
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
