/*
 * Paces a world against the clock and shows it in an SDL window. BeforeFrame blocks until the next
 * step is due, pumping events while it waits, and AfterFrame then draws the picture or skips it.
 * They share nextStep_, the deadline that BeforeFrame advances and AfterFrame compares with the
 * clock. Events go to the console first, then to the touches; window and app events left over set
 * holds on the world's stepping, from which the paused state is worked out. Open must have built
 * the window, renderer and console before any of this runs.
 */
#include "engine/frontend/window_frontend.hpp"

#include <SDL.h>

#include <cstdio>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/platform/sdl_haptics.hpp"
#include "engine/render/screen.hpp"
#include "engine/runner/recording.hpp"
#include "engine/services/debug_console.hpp"

namespace engine::frontend {
namespace {
constexpr int kMaxSkippedDraws = 4;
// Compared after the deadline has moved on one step, so at 60 steps a second a step must start
// about 267 ms late to count as a stall.
constexpr auto kStall = std::chrono::milliseconds(250);
}  // namespace

// The order matters: the renderer needs the window's GL context, and the console takes both the
// window and that context. On failure the half-built object is destroyed here and error says why.
std::unique_ptr<WindowFrontend> WindowFrontend::Open(const FrontendOptions& options, std::string& error) {
    std::unique_ptr<WindowFrontend> f(new WindowFrontend());
    f->options_ = options;
    f->window_ = platform::SdlWindow::Open(options.window, error);
    if (!f->window_) return nullptr;
    f->renderer_ = std::make_unique<gl::Renderer>(options.renderer);
    if (!f->renderer_->Init(error)) {
        error = "cannot draw with this OpenGL (" + f->window_->GlDescription() + "): " + error;
        return nullptr;
    }
    if (!f->renderer_->Warning().empty()) log::Warning(f->renderer_->Warning());
    f->console_ = std::make_unique<console::ImGuiConsole>(f->window_->Handle(), f->window_->GlContext());
    log::Info("drawing with OpenGL " + f->window_->GlDescription());  // in the console's log
    return f;
}

// Also runs when Open gives up half way, where resetting a pointer still empty does nothing.
WindowFrontend::~WindowFrontend() {
    // GL objects go before the context they live in.
    console_.reset();
    renderer_.reset();
}

// The world borrows touches_, so this object must outlive its use there. The audio is handed over,
// and audio_ stays usable only while the world keeps it.
void WindowFrontend::Provide(WorldParts& parts, ScriptedTouchSource& script) {
    touches_.SetScript(&script);
    parts.touches = &touches_;
    auto audio = std::make_unique<platform::SdlAudio>();
    audio_ = audio.get();
    parts.audio = std::move(audio);
    parts.haptics = std::make_unique<platform::SdlHaptics>();
}

void WindowFrontend::Attach(World& world) {
    UpdateMapping(world);
    if (onAttach) onAttach(world);
}

// Window size and drawable size can differ on high-density displays, so both are passed on, with
// the viewport fitted in drawable pixels.
void WindowFrontend::UpdateMapping(const World& world) {
    platform::ScreenMapping m;
    window_->WindowSize(m.windowWidth, m.windowHeight);
    window_->DrawableSize(m.drawableWidth, m.drawableHeight);
    m.screen = Screen::SizeOf(world);
    const gl::Viewport v = gl::FitViewport(m.drawableWidth, m.drawableHeight, m.screen);
    m.viewX = v.x;
    m.viewY = v.y;
    m.viewWidth = v.width;
    m.viewHeight = v.height;
    touches_.SetMapping(m);
}

// Acts on changes alone, so PumpEvents can call it on every pass.
void WindowFrontend::SetPaused(World& world, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) touches_.CancelAll();  // a finger cannot be followed while the game is away
    if (audio_) audio_->SetPaused(paused);
    // Time spent away must not count as steps owed.
    nextStep_ = Clock::now();
    if (Recorder* recorder = world.GetSubsystem<Recorder>()) {
        const Stepping& stepping = world.stepping;
        if (paused)
            recorder->OnPause(world, stepping.Held(HoldReason::Background) ? "background" : stepping.Held(HoldReason::Minimised) ? "minimised" : "focus");
        else recorder->OnResume(world);
    }
}

bool WindowFrontend::PumpEvents(World& world) {
    UpdateMapping(world);
    SDL_Event e;
    bool exposed = false;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        // An event the console takes reaches neither the touches nor the key commands.
        if (console_->Handle(e)) continue;
        if (touches_.Handle(e)) continue;
        // Key repeats are ignored, so holding a key runs its command once.
        if (e.type == SDL_KEYDOWN && !e.key.repeat)
            for (const auto& [key, command] : options_.keyCommands)
                if (e.key.keysym.sym == key)
                    if (DebugConsole* c = world.GetSubsystem<DebugConsole>()) c->Run(command);
        Stepping& stepping = world.stepping;
        switch (e.type) {
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: stepping.Hold(HoldReason::FocusLost, true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: stepping.Hold(HoldReason::FocusLost, false); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: stepping.Hold(HoldReason::Minimised, true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: stepping.Hold(HoldReason::Minimised, false); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    // Only noted here; the drawing waits until the queue is empty and the paused
                    // state is settled.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: exposed = true; break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: stepping.Hold(HoldReason::Background, true); break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND: stepping.Hold(HoldReason::Background, false); break;
            default: break;
        }
    }
    // The world's stepping holds every reason; a window that goes on without its focus (--watch)
    // does not take a lost focus for one.
    const Stepping& stepping = world.stepping;
    SetPaused(world, (stepping.Held(HoldReason::FocusLost) && options_.pauseWhenUnfocused) || stepping.Held(HoldReason::Minimised) ||
                         stepping.Held(HoldReason::Background));
    // While away nothing is stepped; a window shown again still gets its picture.
    if (exposed && paused_ && !stepping.Held(HoldReason::Minimised) && started_) Draw(world);
    // Reached while paused too, since BeforeFrame keeps pumping then.
    if (audio_) audio_->Pump();
    return true;
}

bool WindowFrontend::BeforeFrame(World& world) {
    // stepsPerSecond must be above zero; 60 gives a step of about 16.7 ms.
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / static_cast<double>(options_.stepsPerSecond)));
    if (!started_) {
        started_ = true;
        nextStep_ = Clock::now();
    }
    for (;;) {
        if (!PumpEvents(world)) return false;
        if (paused_) {
            // With a null event SDL leaves what arrived in the queue, so the next PumpEvents still
            // sees it.
            SDL_WaitEventTimeout(nullptr, 50);
            continue;
        }
        const auto now = Clock::now();
        if (now >= nextStep_) break;
        const auto left = nextStep_ - now;
        // A sleep may overrun, so it ends 1 ms early and the rest is yielded away: with 10 ms left
        // it sleeps 9, then pumps events and checks the clock again.
        if (left > std::chrono::milliseconds(2)) std::this_thread::sleep_for(left - std::chrono::milliseconds(1));
        else std::this_thread::yield();
    }
    const auto now = Clock::now();
    // Counted from the old deadline, not from now, so small delays do not add up. A step started
    // 100 ms late leaves the deadline about 83 ms behind, and the following steps run without
    // waiting until it is caught up.
    nextStep_ += step;
    if (now - nextStep_ > kStall) nextStep_ = now;  // a stall: carry on from here rather than race
    frameStart_ = now;
    return true;
}

void WindowFrontend::Draw(World& world) {
    const auto start = Clock::now();
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    renderer_->Render(world, w, h);
    // Taken before the console draws and the buffers swap, so neither is in the figure. The
    // console's frameMs is still that of the previous drawn frame.
    figures_.drawMs = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
    figures_.drawCalls = renderer_->Stats().drawCalls;
    figures_.triangles = renderer_->Stats().triangles;
    console_->Draw(world, figures_);
    window_->Swap();
}

void WindowFrontend::AfterFrame(World& world) {
    // On time, or too many frames in a row undrawn: draw. Otherwise the next step is already due, so
    // drawing this one would only push every later one back.
    const bool behind = Clock::now() >= nextStep_;
    // With the limit at 4, a loop that stays behind draws every fifth step.
    if (behind && framesSinceDraw_ < kMaxSkippedDraws) {
        ++framesSinceDraw_;
        return;
    }
    framesSinceDraw_ = 0;
    Draw(world);
    if (options_.paintIcon) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        options_.paintIcon(w, h, rgba);
        window_->SetIcon(w, h, rgba);
        // Emptied so that the icon is painted once.
        options_.paintIcon = nullptr;
    }
    // Covers the step and its drawing; skipped frames return earlier and leave the old figure.
    figures_.frameMs = std::chrono::duration<float, std::milli>(Clock::now() - frameStart_).count();
}

// Renders afresh, because the last steps may have gone undrawn. Returns true when no screenshot
// was asked for.
bool WindowFrontend::Finish(World& world) {
    if (!options_.screenshot) return true;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    renderer_->Render(world, w, h);
    // A panel over the game (the faults of edited content) is part of what the player sees.
    const bool panel = console_->HasPanel() && !console_->IsOpen();
    if (panel) console_->Draw(world, figures_);
    std::vector<std::uint8_t> rgba;
    int pw = 0, ph = 0;
    std::string error;
    // The panel is drawn over the game in the window, so with one the window is read instead of
    // the renderer's frame.
    const bool read = panel ? renderer_->ReadWindow(rgba, pw, ph) : renderer_->ReadFrame(rgba, pw, ph);
    if (!read || !gl::WritePng(*options_.screenshot, rgba, pw, ph, error)) {
        // The read calls are not given error, so a failed read leaves it empty and gets the
        // general message.
        log::Error(error.empty() ? "cannot read the drawn picture back for the screenshot" : error);
        return false;
    }
    return true;
}

}  // namespace engine::frontend
