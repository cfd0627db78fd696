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
//  - Sound (SdlAudio) and haptics (SdlHaptics) are the window's parts of the world; the debug console
//    (backquote) runs the world's DebugConsole commands.
//  - At the end, a screenshot of the last picture if one was asked for.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // False: the game goes on while another window has the focus (a designer editing content beside
    // it); minimised or in the background it still stops.
    bool pauseWhenUnfocused = true;
    // Keys that run a console command of the world's (SDL key codes), e.g. F8 saving the recording.
    std::vector<std::pair<int, std::string>> keyCommands;
    // The window's icon, painted after the first picture is shown (painting one takes milliseconds the
    // first picture need not wait for): fills width, height and RGBA pixels, top row first. With none,
    // the icon is window.iconRgba's, from the start.
    std::function<void(int& width, int& height, std::vector<std::uint8_t>& rgba)> paintIcon;
};

class WindowFrontend final : public FrameSource {
public:
    // None, with a message, when no window can be opened (no display) or its OpenGL cannot draw.
    static std::unique_ptr<WindowFrontend> Open(const FrontendOptions& options, std::string& error);
    ~WindowFrontend() override;

    // Called at the end of Attach, once the world is built (the console's figures).
    std::function<void(World&)> onAttach;
    console::ImGuiConsole& Console() { return *console_; }
    platform::SdlWindow& Window() { return *window_; }
    gl::Renderer& Renderer() { return *renderer_; }
    bool Paused() const { return paused_; }

    // The window's touches (which play the script's through SDL's queue), sound and haptics.
    void Provide(WorldParts& parts, ScriptedTouchSource& script) override;
    void Attach(World& world) override;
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
    void SetPaused(World& world, bool paused);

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
