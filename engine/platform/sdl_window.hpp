#pragma once
// The game's window on SDL2 with an OpenGL 3.3 core context (the subset of it that OpenGL ES 3.0
// also has is all the renderer uses), or an OpenGL ES 3.0 one when asked (as the browser would give).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

struct SDL_Window;

namespace engine::platform {

struct WindowOptions {
    std::string title = "Window";
    int width = 540;   // in the desktop's points; the drawable may have more pixels (high DPI)
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3: the renderer as it runs in a browser
    // (WebGL 2), on the desktop's driver. Set by the environment's ROADSIEGE_GLES=1 by default.
    bool gles = DefaultGles();
    static bool DefaultGles();
    // Where the window's top-left corner goes, in the desktop's points; centred without one, or when
    // it would leave the window's top off every display (a display that is gone since).
    std::optional<int> x, y;
    // The window's icon, RGBA, top row first; none when empty.
    int iconWidth = 0, iconHeight = 0;
    std::vector<std::uint8_t> iconRgba;
};

// A window's place and size on the desktop, in points.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class SdlWindow {
public:
    // None, with a message, when there is no display or no suitable OpenGL. SDL's video, events,
    // audio, haptics and game controllers are started here (the last three may fail: they are then
    // left out, silently).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window_; }
    void* GlContext() const { return context_; }
    // The size in pixels that GL draws to, and in the points that mouse events use.
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    WindowGeometry Geometry() const;
    bool Fullscreen() const;
    void Swap();
    // RGBA, top row first; a picture of another size than width x height is left alone.
    void SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba);
    bool HasVsync() const { return vsync_; }
    // The OpenGL the driver gave, e.g. "4.5 (Core Profile) Mesa 22.3.6 (llvmpipe ...)".
    const std::string& GlDescription() const { return glDescription_; }

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    std::string glDescription_;
};

}  // namespace engine::platform
