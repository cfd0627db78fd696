// roadsiege_web: the game on a web page. The page (index.html) gives it a canvas that fills the
// window; this program steps the game from the browser's animation frames with the desktop game's
// fixed step and draws it after the steps with the desktop's renderer (on WebGL 2), reads touches and
// the mouse through the platform's SDL input, plays the window's sounds once the player has touched
// the page, keeps the save in the page's local storage and answers the page's read-only hook
// (window.roadsiege in index.html).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/console.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content_hash.hpp"
#include "app/game_install.hpp"
#include "app/game_world.hpp"
#include "app/runner_game.hpp"
#include "app/game_sounds.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/platform/sdl_touch_input.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/platform/web/local_storage_store.hpp"
#include "engine/platform/web/vibration_haptics.hpp"
#include "engine/render/gl/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/runner/recording.hpp"
#include "engine/runner/report.hpp"
#include "engine/runner/world_parts.hpp"
#include "engine/ui/ui.hpp"

namespace roadsiege::web {
namespace {

// The desktop game's step: 60 a second, whatever the display's rate.
constexpr double kStep = 1.0 / 60.0;
// The most steps one animation frame may run. A page that falls further behind (a slow phone, a frame
// held up by the browser) drops the rest of the time: the game then runs slower for a moment rather
// than racing to catch up.
constexpr int kMaxStepsPerFrame = 4;
constexpr const char* kCanvas = "#canvas";
// A phone's screen may have three device pixels a CSS pixel: a drawing buffer of more than two costs
// the pixels drawn (at three, 2.25 times two's) without showing more of a game made for 720 x 1280.
constexpr double kMaxPixelRatio = 2.0;

// How long something took, over the run: for the hook's figures.
struct Cost {
    std::uint64_t count = 0;
    double totalMs = 0.0, maxMs = 0.0;
    void Add(double ms) {
        ++count;
        totalMs += ms;
        maxMs = std::max(maxMs, ms);
    }
    nlohmann::ordered_json Json() const { return {{"mean", count ? totalMs / static_cast<double>(count) : 0.0}, {"max", maxMs}}; }
};

struct Page {
    engine::World world;
    engine::RunnerGame game;  // the report sections
    std::unique_ptr<engine::platform::SdlWindow> window;
    std::unique_ptr<engine::gl::Renderer> renderer;
    engine::platform::SdlTouchInput touches;
    engine::platform::SdlAudio* audio = nullptr;  // owned by the world
    engine::Recorder* recorder = nullptr;          // owned by the world

    double lastFrameMs = -1.0;  // the previous animation frame; -1 when the clock restarts (start, shown)
    double owed = 0.0;          // real seconds not yet stepped
    double droppedSeconds = 0.0;
    std::uint64_t animationFrames = 0;
    std::uint64_t drawnFrames = 0;
    // What the frames cost, for the hook (the frame time in a real browser): each step, each drawing,
    // and the whole work of an animation frame that stepped or drew (events, steps, drawing, sound).
    Cost steps, draws, frames;
    bool hidden = false;
    int hiddenCount = 0;
    bool redraw = true;  // the drawing buffer is new (a resize clears it): draw even without a step

    // The canvas: its size on the page (CSS pixels) and its drawing buffer's (device pixels), and the
    // device pixel ratio they were matched at.
    int cssWidth = 1, cssHeight = 1;
    int pixelWidth = 1, pixelHeight = 1;
    double pixelRatio = 0.0;

    std::string answer;  // the last text handed to the page
};

Page* page = nullptr;

// clang-format off
// The state of the page's sound (SDL's Web Audio context): 0 none yet, 1 suspended, 2 running, 3 other
// (closed, or a browser's own "interrupted").
EM_JS(int, roadsiege_audio_context_state, (), {
    var sdl = Module["SDL2"];
    var context = sdl && sdl.audioContext;
    if (!context) return 0;
    return context.state === "suspended" ? 1 : context.state === "running" ? 2 : 3;
});
// A browser may hold a page's sound back until a gesture (or suspend it later, as a phone's browser
// does in the background): asked again at every gesture.
EM_JS(void, roadsiege_resume_audio_context, (), {
    var sdl = Module["SDL2"];
    var context = sdl && sdl.audioContext;
    if (context && context.state !== "running" && context.resume) context.resume().catch(function () {});
});
// True when the page's WebGL draws in software (SwiftShader, llvmpipe), where multisampling would
// cost more than the rest of the frame. WebGL names its renderer only through this extension.
EM_JS(int, roadsiege_software_webgl, (), {
    var gl = Module["canvas"].getContext("webgl2");
    var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    return /SwiftShader|llvmpipe|softpipe/i.test(name) ? 1 : 0;
});
// clang-format on

// The canvas's size on the page, followed by the window's and its drawing buffer's: a resize, a
// rotation or a change of the device pixel ratio (a zoom, a move to another screen). SDL sizes the
// drawing buffer from the window's size and the device's ratio; the buffer is then given at most
// kMaxPixelRatio device pixels a CSS pixel, and the picture placed on it as on the desktop.
void FollowCanvas() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (!(w >= 1.0) || !(h >= 1.0)) return;  // not laid out yet (or collapsed): keep what was there
    const int cssWidth = static_cast<int>(w), cssHeight = static_cast<int>(h);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    const int bufferWantedWidth = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int bufferWantedHeight = std::max(1, static_cast<int>(std::lround(h * ratio)));
    int windowWidth = 0, windowHeight = 0, bufferWidth = 0, bufferHeight = 0, drawWidth = 0, drawHeight = 0;
    SDL_GetWindowSize(page->window->Handle(), &windowWidth, &windowHeight);
    if (cssWidth != windowWidth || cssHeight != windowHeight || ratio != page->pixelRatio) {
        SDL_SetWindowSize(page->window->Handle(), cssWidth, cssHeight);
        page->pixelRatio = ratio;
    }
    // SDL (and a resize it hears of) sets the buffer at the device's full ratio: set back each time.
    emscripten_get_canvas_element_size(kCanvas, &bufferWidth, &bufferHeight);
    if (bufferWidth != bufferWantedWidth || bufferHeight != bufferWantedHeight)
        emscripten_set_canvas_element_size(kCanvas, bufferWantedWidth, bufferWantedHeight);
    // The buffer itself, not SDL's idea of it (the window's size times the device's ratio).
    emscripten_get_canvas_element_size(kCanvas, &drawWidth, &drawHeight);
    if (cssWidth != page->cssWidth || cssHeight != page->cssHeight || drawWidth != page->pixelWidth || drawHeight != page->pixelHeight) page->redraw = true;
    page->cssWidth = cssWidth;
    page->cssHeight = cssHeight;
    page->pixelWidth = std::max(drawWidth, 1);
    page->pixelHeight = std::max(drawHeight, 1);

    engine::platform::ScreenMapping m;
    m.windowWidth = cssWidth;
    m.windowHeight = cssHeight;
    m.drawableWidth = page->pixelWidth;
    m.drawableHeight = page->pixelHeight;
    m.screen = engine::Screen::SizeOf(page->world);
    const engine::gl::Viewport v = engine::gl::FitViewport(m.drawableWidth, m.drawableHeight, m.screen);
    m.viewX = v.x;
    m.viewY = v.y;
    m.viewWidth = v.width;
    m.viewHeight = v.height;
    page->touches.SetMapping(m);
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (page->touches.Handle(event)) continue;
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED))
            FollowCanvas();
        // Focus is the page's visibility's business (OnVisibility).
    }
}

void Draw() {
    const double begin = emscripten_get_now();
    page->renderer->Render(page->world, page->pixelWidth, page->pixelHeight);
    page->window->Swap();
    page->draws.Add(emscripten_get_now() - begin);
    ++page->drawnFrames;
    page->redraw = false;
}

void AnimationFrame() {
    const double now = emscripten_get_now();
    ++page->animationFrames;
    if (page->lastFrameMs < 0.0) page->lastFrameMs = now;
    page->owed += std::max(0.0, (now - page->lastFrameMs) / 1000.0);
    page->lastFrameMs = now;

    FollowCanvas();
    PumpEvents();
    int steps = 0;
    while (page->owed >= kStep && steps < kMaxStepsPerFrame) {
        const double begin = emscripten_get_now();
        page->world.StepFrame(static_cast<float>(kStep));
        page->steps.Add(emscripten_get_now() - begin);
        page->owed -= kStep;
        ++steps;
    }
    if (page->owed >= kStep) {
        page->droppedSeconds += page->owed;
        page->owed = 0.0;
    }
    // A display faster than the step (120 Hz) gets a new picture only when there is one to show.
    const bool draw = steps > 0 || page->redraw;
    if (draw) Draw();
    if (page->audio) page->audio->Pump();
    if (draw) page->frames.Add(emscripten_get_now() - now);
}

// Hidden, the page stops stepping and its sound; shown again, it starts from where it stopped, as if
// no time had passed (the browser stops animation frames of hidden pages anyway, and a hidden page's
// game must not race through the time it was away).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    const bool hidden = event->hidden != 0;
    if (hidden == page->hidden) return EM_FALSE;
    page->hidden = hidden;
    page->world.stepping.Hold(engine::HoldReason::PageHidden, hidden);
    if (page->audio) page->audio->SetPaused(hidden);
    if (page->recorder) {
        if (hidden) page->recorder->OnPause(page->world, "hidden");
        else page->recorder->OnResume(page->world);
    }
    if (hidden) {
        ++page->hiddenCount;
        emscripten_pause_main_loop();
        page->touches.CancelAll();
    } else {
        page->lastFrameMs = -1.0;
        page->owed = 0.0;
        page->redraw = true;
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

// The page may make sound only from a gesture of the player's: the sound starts at the first one, in
// the browser's handler of it, and a context the browser suspended since is asked to go on at the next.
void OnGesture() {
    if (!page || !page->audio) return;
    if (!page->audio->Tried()) page->audio->Open();
    if (page->audio->HasDevice()) roadsiege_resume_audio_context();
}
EM_BOOL OnTouchEnd(int, const EmscriptenTouchEvent*, void*) {
    OnGesture();
    return EM_FALSE;
}
EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent*, void*) {
    OnGesture();
    return EM_FALSE;
}

// A point of the game's screen (pixels, origin bottom-left) on the canvas (CSS pixels, origin top-left).
nlohmann::ordered_json CanvasPoint(std::optional<engine::Vec2> at) {
    if (!at) return nullptr;
    const engine::Vec2 n = page->touches.Mapping().ToNormalised(*at);
    return nlohmann::ordered_json::array({n.x * static_cast<float>(page->cssWidth), n.y * static_cast<float>(page->cssHeight)});
}

const char* Answer(nlohmann::ordered_json value) {
    // The store may hold any bytes (a kept unreadable record); the report shows them.
    engine::ShowInvalidBytes(value);
    page->answer = value.dump();
    return page->answer.c_str();
}

nlohmann::ordered_json AudioReport() {
    nlohmann::ordered_json out;
    const engine::platform::SdlAudio* audio = page->audio;
    out["device"] = !audio || (audio->Tried() && !audio->HasDevice()) ? "none" : audio->HasDevice() ? "open" : "waiting";
    static const char* const kContext[] = {nullptr, "suspended", "running", "stopped"};
    const int context = roadsiege_audio_context_state();
    out["context"] = context > 0 ? nlohmann::ordered_json(kContext[context]) : nlohmann::ordered_json(nullptr);
    if (audio) {
        engine::Mixer& mixer = page->audio->GetMixer();
        out["effects"] = mixer.EffectsOn();
        out["loop"] = mixer.LoopOn();
        out["queuedSeconds"] = audio->QueuedSeconds();
    }
    return out;
}

std::uint64_t SeedFrom(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seed") return std::strtoull(argv[i + 1], nullptr, 10);
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^ static_cast<std::uint64_t>(emscripten_random() * 4294967296.0);
}

// The game's messages on the browser's console, each at its own level.
void LogToConsole(engine::LogLevel level, std::string_view message) {
    const std::string line = std::string(kAppName) + ": " + std::string(message);
    switch (level) {
        case engine::LogLevel::Info: emscripten_console_log(line.c_str()); break;
        case engine::LogLevel::Warning: emscripten_console_warn(line.c_str()); break;
        case engine::LogLevel::Error: emscripten_console_error(line.c_str()); break;
    }
}

}  // namespace
}  // namespace roadsiege::web

using roadsiege::web::page;

// The page's hook (window.roadsiege in index.html). Each answer is JSON text, valid until the next call.
extern "C" {

// The headless runner's report (frame, time, store, then the game's sections), and "page": what the page
// itself did (animation frames, steps and drawn frames and their cost in milliseconds, time dropped,
// visibility, the canvas's size, the picture's place on it, the game's screen size, the sound).
EMSCRIPTEN_KEEPALIVE const char* roadsiege_report() {
    if (!page) return "null";
    engine::World& world = page->world;
    nlohmann::ordered_json report = engine::CoreReport(world);
    for (auto& [name, section] : page->game.report) report[name] = section(world);
    nlohmann::ordered_json info;
    info["animationFrames"] = page->animationFrames;
    info["steps"] = page->steps.count;
    info["drawnFrames"] = page->drawnFrames;
    info["stepMs"] = page->steps.Json();
    info["drawMs"] = page->draws.Json();
    info["frameMs"] = page->frames.Json();
    info["droppedSeconds"] = page->droppedSeconds;
    // The clock the steps follow: the last animation frame's time (performance.now()) and the real
    // time since then not yet stepped, so a reader can tell a late frame from a game that runs fast.
    info["clockMs"] = page->lastFrameMs;
    info["owedSeconds"] = page->owed;
    info["hidden"] = page->hidden;
    info["hiddenCount"] = page->hiddenCount;
    info["canvas"] = {{"css", {page->cssWidth, page->cssHeight}}, {"pixels", {page->pixelWidth, page->pixelHeight}}};
    // The picture, from the drawn viewport (device pixels from the bottom) to CSS pixels from the top.
    const engine::gl::Viewport v = page->renderer->LastViewport();
    const double sx = static_cast<double>(page->cssWidth) / page->pixelWidth, sy = static_cast<double>(page->cssHeight) / page->pixelHeight;
    info["picture"] = {v.x * sx, (page->pixelHeight - v.y - v.height) * sy, v.width * sx, v.height * sy};
    const engine::Vec2 screen = engine::Screen::SizeOf(world);
    info["screen"] = {screen.x, screen.y};
    info["msaa"] = page->renderer->MsaaSamples();
    info["gl"] = page->window->GlDescription();
    info["audio"] = roadsiege::web::AudioReport();
    report["page"] = std::move(info);
    return roadsiege::web::Answer(report);
}

// The centre of the shown button on the node of that name, as [x, y] in CSS pixels from the canvas's
// top-left corner; null when no such button is shown.
EMSCRIPTEN_KEEPALIVE const char* roadsiege_button_point(const char* name) {
    if (!page || !name) return "null";
    const engine::UI* ui = page->world.GetSubsystem<engine::UI>();
    return roadsiege::web::Answer(roadsiege::web::CanvasPoint(ui ? ui->ScreenCentreOfButton(name) : std::nullopt));
}

// What has been played so far, as a recording (see engine/runner/recording.hpp) ended at the last
// frame: saved to a file, `roadsiege --headless --replay FILE` plays it again on the desktop. As text,
// not JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* roadsiege_replay() {
    if (!page || !page->recorder) return "";
    page->answer = page->recorder->Text(page->world);
    return page->answer.c_str();
}

// Where cell K of column C is seen, like roadsiege_button_point; null when the field has no such cell.
EMSCRIPTEN_KEEPALIVE const char* roadsiege_cell_point(int column, int cell) {
    if (!page) return "null";
    std::string error;
    return roadsiege::web::Answer(roadsiege::web::CanvasPoint(roadsiege::CellOnScreen(page->world, column, cell, error)));
}

}  // extern "C"

// clang-format off
EM_JS(void, roadsiege_show_fault, (const char* text), {
    if (Module.showFault) Module.showFault(UTF8ToString(text));
});
// clang-format on

namespace {
// A fault that stops the game before it starts: on the console, and on the page instead of the game.
void ShowFault(const std::string& text) {
    engine::log::Error(text);
    roadsiege_show_fault(text.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    using namespace roadsiege::web;
    engine::log::SetSink(LogToConsole);
    // The content ships with the page (preloaded into its file system), checked whole before anything
    // runs or is stored, as on the desktop.
    std::vector<engine::content::LoadError> contentErrors;
    const std::filesystem::path contentRoot = roadsiege::DefaultContentDir();
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::LoadGameContent(contentRoot, contentErrors);
    if (!content) {
        for (const auto& e : contentErrors) engine::log::Error("content: " + e.ToString());
        ShowFault("the content in '" + contentRoot.string() + "' has " + std::to_string(contentErrors.size()) + " fault(s); nothing was run");
        return 1;
    }

    page = new Page();
    // The window is the page's canvas, at its size on the page, with a WebGL 2 (OpenGL ES 3.0) context.
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    engine::platform::WindowOptions windowOptions;
    windowOptions.title = "Roadsiege";
    windowOptions.width = std::max(1, static_cast<int>(cssWidth));
    windowOptions.height = std::max(1, static_cast<int>(cssHeight));
    windowOptions.gles = true;
    std::string error;
    page->window = engine::platform::SdlWindow::Open(windowOptions, error);
    if (!page->window) {
        ShowFault(error + " (this browser may have no WebGL 2)");
        return 1;
    }
    // Keys are not the game's: they stay the browser's (reload, zoom, its tools), which SDL's own key
    // handlers would take from it.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    engine::gl::RendererOptions rendererOptions;
    rendererOptions.regularFont = "/fonts/DejaVuSans.ttf";
    rendererOptions.boldFont = "/fonts/DejaVuSans-Bold.ttf";
    rendererOptions.bakedFontDir = "/fonts";
    rendererOptions.msaaSamples = roadsiege_software_webgl() ? 0 : 4;
    page->renderer = std::make_unique<engine::gl::Renderer>(rendererOptions);
    if (!page->renderer->Init(error)) {
        ShowFault("cannot draw with this WebGL (" + page->window->GlDescription() + "): " + error);
        return 1;
    }
    if (!page->renderer->Warning().empty()) engine::log::Warning(page->renderer->Warning());
    engine::log::Info("drawing with " + page->window->GlDescription());

    engine::World& world = page->world;
    std::string hashError;
    const std::string contentHash = roadsiege::ContentHash(contentRoot, hashError);
    if (contentHash.empty()) {
        ShowFault("content: " + hashError);
        return 1;
    }
    page->game = roadsiege::MakeGame(content, nullptr, contentHash);
    engine::WorldParts parts;
    parts.seed = SeedFrom(argc, argv);
    parts.dt = static_cast<float>(kStep);
    parts.store = std::make_unique<engine::LocalStorageStore>();
    parts.touches = &page->touches;
    // The sound waits for the player's first gesture (OnGesture); the game's sounds are made now.
    engine::platform::SdlAudioOptions audioOptions;
    audioOptions.openNow = false;
    // A page's frames come less evenly than a window's loop, and Web Audio asks for sound from the
    // same thread: a little more ahead.
    audioOptions.aheadSeconds = 0.1f;
    auto audio = std::make_unique<engine::platform::SdlAudio>(audioOptions);
    page->audio = audio.get();
    parts.audio = std::move(audio);
    parts.haptics = std::make_unique<engine::platform::VibrationHaptics>();
    // Always recorded, in memory: the page hands it out (window.roadsiege.replay()) to attach to a
    // fault report. A page has no data folder: analytics are kept in memory too.
    parts.record.on = true;
    parts.record.madeBy = "browser";
    page->game.build(world, std::move(parts));
    page->recorder = world.GetSubsystem<engine::Recorder>();
    world.Scenes().LoadScene(0);
    FollowCanvas();

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnTouchEnd);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouseUp);
    // 0: every animation frame of the browser. main returns; the page keeps the module alive.
    emscripten_set_main_loop(AnimationFrame, 0, EM_FALSE);
    return 0;
}
