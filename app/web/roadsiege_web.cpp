// roadsiege_web: the game on a web page. The page (index.html) gives it a canvas that fills the
// window; this program steps the game from the browser's animation frames with the desktop game's
// fixed step, reads touches and the mouse through SDL, keeps the save in the page's local storage and
// answers the page's read-only hook (window.roadsiege in index.html).
#include <SDL.h>
#include <emscripten.h>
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

#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "app/web/sdl_touch_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/platform/web/local_storage_store.hpp"
#include "engine/render/screen.hpp"
#include "engine/runner/report.hpp"
#include "engine/services/analytics.hpp"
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

struct Page {
    engine::World world;
    SdlTouchSource touches;
    SDL_Window* window = nullptr;
    engine::RunnerGame game;  // the report sections

    double lastFrameMs = -1.0;  // the previous animation frame; -1 when the clock restarts (start, shown)
    double owed = 0.0;          // real seconds not yet stepped
    double droppedSeconds = 0.0;
    std::uint64_t animationFrames = 0;
    // What the steps cost, for the hook (the frame time in a real browser).
    std::uint64_t steps = 0;
    double stepMsTotal = 0.0;
    double stepMsMax = 0.0;
    bool hidden = false;
    int hiddenCount = 0;

    int canvasWidth = 1, canvasHeight = 1;  // the canvas's drawing buffer, in device pixels
    CanvasMapping mapping;                  // the canvas in CSS pixels, and the game's picture on it

    std::string answer;  // the last text handed to the page
};

Page* page = nullptr;

// Reads the canvas's size on the page, sizes its drawing buffer after it and places the game's picture
// on it. The game's screen keeps its size (see CanvasMapping).
void FollowCanvas() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (!(w >= 1.0) || !(h >= 1.0)) return;  // not laid out yet (or collapsed): keep what was there
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    page->canvasWidth = static_cast<int>(std::lround(w * ratio));
    page->canvasHeight = static_cast<int>(std::lround(h * ratio));
    int bufferWidth = 0, bufferHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &bufferWidth, &bufferHeight);
    if (bufferWidth != page->canvasWidth || bufferHeight != page->canvasHeight)
        emscripten_set_canvas_element_size(kCanvas, page->canvasWidth, page->canvasHeight);
    page->mapping = CanvasMapping::Fit(w, h, engine::Screen::SizeOf(page->world));
    page->touches.SetMapping(page->mapping);
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: page->touches.Queue(event); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) FollowCanvas();
                break;
            default: break;  // the mouse arrives as fingers; keys are not the game's
        }
    }
}

void AnimationFrame() {
    const double now = emscripten_get_now();
    ++page->animationFrames;
    if (page->lastFrameMs < 0.0) page->lastFrameMs = now;
    page->owed += std::max(0.0, (now - page->lastFrameMs) / 1000.0);
    page->lastFrameMs = now;

    PumpEvents();
    int steps = 0;
    while (page->owed >= kStep && steps < kMaxStepsPerFrame) {
        const double begin = emscripten_get_now();
        page->world.Step(static_cast<float>(kStep));
        const double cost = emscripten_get_now() - begin;
        page->stepMsTotal += cost;
        page->stepMsMax = std::max(page->stepMsMax, cost);
        ++page->steps;
        page->owed -= kStep;
        ++steps;
    }
    if (page->owed >= kStep) {
        page->droppedSeconds += page->owed;
        page->owed = 0.0;
    }
}

// Hidden, the page stops stepping; shown again, it starts from where it stopped, as if no time had
// passed (the browser stops animation frames of hidden pages anyway, and a hidden page's game must not
// race through the time it was away).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    const bool hidden = event->hidden != 0;
    if (hidden == page->hidden) return EM_FALSE;
    page->hidden = hidden;
    if (hidden) {
        ++page->hiddenCount;
        emscripten_pause_main_loop();
        page->touches.CancelAll();
    } else {
        page->lastFrameMs = -1.0;
        page->owed = 0.0;
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    FollowCanvas();
    return EM_FALSE;
}

// A point of the game's screen (pixels, origin bottom-left) on the canvas (CSS pixels, origin top-left).
nlohmann::ordered_json CanvasPoint(std::optional<engine::Vec2> at) {
    if (!at) return nullptr;
    const engine::Vec2 p = page->mapping.ToCanvas(*at);
    return nlohmann::ordered_json::array({p.x, p.y});
}

const char* Answer(const nlohmann::ordered_json& value) {
    page->answer = value.dump();
    return page->answer.c_str();
}

std::uint64_t SeedFrom(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seed") return std::strtoull(argv[i + 1], nullptr, 10);
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^ static_cast<std::uint64_t>(emscripten_random() * 4294967296.0);
}

}  // namespace
}  // namespace roadsiege::web

using roadsiege::web::page;

// The page's hook (window.roadsiege in index.html). Each answer is JSON text, valid until the next call.
extern "C" {

// The headless runner's report (frame, time, store, then the game's sections), and "page": what the page
// itself did (animation frames, steps and their cost in milliseconds, time dropped, visibility, the
// canvas's size, the picture's place on it and the game's screen size).
EMSCRIPTEN_KEEPALIVE const char* roadsiege_report() {
    if (!page) return "null";
    engine::World& world = page->world;
    nlohmann::ordered_json report = engine::CoreReport(world);
    for (auto& [name, section] : page->game.report) report[name] = section(world);
    nlohmann::ordered_json info;
    info["animationFrames"] = page->animationFrames;
    info["steps"] = page->steps;
    info["stepMs"] = {{"mean", page->steps ? page->stepMsTotal / static_cast<double>(page->steps) : 0.0}, {"max", page->stepMsMax}};
    info["droppedSeconds"] = page->droppedSeconds;
    info["hidden"] = page->hidden;
    info["hiddenCount"] = page->hiddenCount;
    const roadsiege::web::CanvasMapping& m = page->mapping;
    info["canvas"] = {{"css", {m.canvasWidth, m.canvasHeight}}, {"pixels", {page->canvasWidth, page->canvasHeight}}};
    info["picture"] = {m.x, m.y, m.width, m.height};
    info["screen"] = {m.screen.x, m.screen.y};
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
    std::fprintf(stderr, "roadsiege: %s\n", text.c_str());
    roadsiege_show_fault(text.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    using namespace roadsiege::web;
    engine::log::SetPrefix(roadsiege::kAppName);
    // The content ships with the page (preloaded into its file system), checked whole before anything
    // runs or is stored, as on the desktop.
    std::vector<engine::content::LoadError> contentErrors;
    const std::filesystem::path contentRoot = roadsiege::DefaultContentDir();
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::LoadGameContent(contentRoot, contentErrors);
    if (!content) {
        for (const auto& e : contentErrors) std::fprintf(stderr, "roadsiege: content: %s\n", e.ToString().c_str());
        ShowFault("the content in '" + contentRoot.string() + "' has " + std::to_string(contentErrors.size()) + " fault(s); nothing was run");
        return 1;
    }

    // The mouse is a finger, as on the desktop; SDL's mouse events are not read.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ShowFault(std::string("SDL could not start: ") + SDL_GetError());
        return 1;
    }
    page = new Page();
    page->game = roadsiege::MakeGame(content);
    page->world.random.Seed(SeedFrom(argc, argv));
    FollowCanvas();
    // SDL listens for touches and the mouse on the window's canvas.
    page->window = SDL_CreateWindow("Roadsiege", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(page->mapping.canvasWidth),
                                    static_cast<int>(page->mapping.canvasHeight), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!page->window) {
        ShowFault(std::string("SDL could not open the canvas: ") + SDL_GetError());
        return 1;
    }
    FollowCanvas();

    engine::World& world = page->world;
    world.AdoptSubsystem<engine::KeyValueStore>(std::make_unique<engine::LocalStorageStore>());
    world.AddSubsystem<engine::Screen>();
    world.AddSubsystem<engine::Input>().SetSource(&page->touches);
    // Analytics events are kept in memory: a page has no folder to write them to.
    world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<engine::JsonlAnalytics>(std::filesystem::path()));
    roadsiege::InstallGame(world, std::string(), roadsiege::GameSetup{content, {}});
    world.Scenes().LoadScene(0);

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    // 0: every animation frame of the browser. main returns; the page keeps the module alive.
    emscripten_set_main_loop(AnimationFrame, 0, EM_FALSE);
    return 0;
}
