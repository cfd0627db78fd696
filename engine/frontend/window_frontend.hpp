#pragma once
// The windowed front end of the runner: the same fixed-step world, shown in a window.
//
//  - 60 steps a second of the runner's fixed frame time, each followed by drawing the picture; a slow
//    machine skips drawing (never more than a few frames in a row) but never changes the step, and
//    after a stall it picks up from now rather than racing to catch up.
//  - Touches and the mouse come through SDL (SdlTouchInput); a script's touches take the same path.
//  - The world is not stepped while the window has lost focus, is minimised, or the platform has sent
//    the app to the background (the world's stepping, away reasons); the time scale is left alone.
//    The player's own pause is the runner's business: its frames run the interface alone.
//  - Sound (SdlAudio) and haptics (SdlHaptics) become the world's Audio and Haptics; the debug console
//    (backquote) runs the world's DebugConsole commands.
//  - At the end, a screenshot of the last picture if one was asked for.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/console/imgui_console.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/platform/sdl_touch_input.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/gl/renderer.hpp"
#include "engine/runner/runner.hpp"

namespace engine::frontend {

struct FrontendOptions {
    platform::WindowOptions window;
    gl::RendererOptions renderer;
    std::optional<std::string> screenshot;  // a PNG of the last picture, written at the end
    float stepsPerSecond = 60.f;
};

class WindowFrontend final : public FrameSource {
public:
    // None, with a message, when no window can be opened (no display) or its OpenGL cannot draw.
    static std::unique_ptr<WindowFrontend> Open(const FrontendOptions& options, std::string& error);
    ~WindowFrontend() override;

    // Called at the end of Attach, when the window's subsystems are in the world (the game's sounds,
    // its console commands).
    std::function<void(World&)> onAttach;
    console::ImGuiConsole& Console() { return *console_; }
    platform::SdlWindow& Window() { return *window_; }
    gl::Renderer& Renderer() { return *renderer_; }
    bool Paused() const { return paused_; }

    void Attach(World& world, ScriptedTouchSource& script) override;
    bool BeforeFrame(World& world) override;
    void AfterFrame(World& world) override;
    bool Finish(World& world) override;

private:
    using Clock = std::chrono::steady_clock;
    WindowFrontend() = default;
    // False when the window was closed.
    bool PumpEvents(World& world);
    void UpdateMapping(const World& world);
    void Draw(World& world);
    void SetPaused(bool paused);

    FrontendOptions options_;
    std::unique_ptr<platform::SdlWindow> window_;
    std::unique_ptr<gl::Renderer> renderer_;
    std::unique_ptr<console::ImGuiConsole> console_;
    platform::SdlTouchInput touches_;
    platform::SdlAudio* audio_ = nullptr;  // owned by the world
    bool paused_ = false;  // away (World::stepping): no frame runs
    bool started_ = false;
    Clock::time_point nextStep_;
    Clock::time_point frameStart_;
    int framesSinceDraw_ = 0;
    console::FrameFigures figures_;
};

}  // namespace engine::frontend
