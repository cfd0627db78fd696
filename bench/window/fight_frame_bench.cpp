// Drawing one frame of a fight at 720 x 1280: the game's field with its surroundings, 200 of the game's
// fighters of both sides, 15 cars with their level badges, hit-point bars over the fighters, explosions, sparkles and confetti, through the
// OpenGL renderer (on Mesa's software renderer under Xvfb in CI). Each iteration moves the fighters a
// little, gathers the frame and draws it, and waits for the drawing to finish (glFinish).
//
//   xvfb-run -a -s "-screen 0 1920x1440x24" build/release/bench_fight_frame [--png=frame.png]
//
// --png writes the first frame of the first benchmark run: the scene as it was set up, the same
// from run to run, so two builds' pictures can be compared pixel by pixel.
//
// BM_LateLevelFrame is what a player of a late level pays for a frame: the campaign's level 19 (from
// a record at that level with 3000 money, the tutorial done) played by the bot through the runner,
// as `roadsiege --bot cover` plays it, each frame stepped and, with draw:1, drawn. sounds:1 adds the
// window's sounds (GameSounds), as the window steps the world; sounds:0 is the headless runner's step.
// Frames are timed from the fight's 20th second: step_median_us (the bot's look, the script's
// touches and the world's step), draw_median_us (gathering and drawing the picture, glFinish
// included) and frame_median_us (both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bot/bot.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "core/events/event_manager.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/runner/runner.hpp"
#include "engine/store/sqlite_store.hpp"
#include "tests/engine/store/temp_folder.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/gl/renderer.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/render/render_list.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/interface_list.hpp"
#include "engine/ui/rect.hpp"

namespace {

using engine::Vec3;

// Processor time of every thread of the process (the driver's too), in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
using engine::Vec4;

std::string g_png;

Vec4 Rgb(unsigned rgb, float a = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f, static_cast<float>(rgb & 0xFF) / 255.f, a};
}

// The game's field from its content, with a fight added around it: the fighters from the content's
// fighter looks, the cars from its car meshes and paints.
struct FightScene {
    engine::World world;
    std::vector<engine::Node*> fighters;
    engine::Node* drivingCar = nullptr;

    engine::Node* Renderer(engine::Node* parent, const char* name, const std::string& mesh, const std::shared_ptr<engine::Material>& m, Vec3 at) {
        engine::Node* n = world.CreateNode(name, parent);
        n->SetLocalPosition(at);
        n->AddComponent<engine::MeshRenderer>(mesh, m);
        return n;
    }

    FightScene() {
        auto content = roadsiege::BuiltInContent();
        world.random.Seed(5);
        world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
        roadsiege::InstallGame(world, "", {content, {}});
        world.Scenes().LoadScene(1);
        world.Run(3, 1.f / 60.f);  // the game scene starts its first level
        Quarrix::GameManager::Instance()->StartNewGame(1);  // the second: five lanes
        world.Run(3, 1.f / 60.f);
        // A fight has no warnings of empty lanes: they show only while the fight can still be started
        // (and this field's cars are not in its cells).
        if (engine::Node* warnings = world.Find("LaneWarnings")) warnings->SetActive(false);
        if (engine::Node* words = world.Find("EmptyLaneHint")) words->SetActive(false);
        engine::Node* fight = world.CreateNode("Fight");
        engine::Random& rnd = world.random;
        const auto merged = std::make_shared<engine::Material>(*content->Record<engine::Material>("materials/looks#merged"));
        // Fifteen cars: the three player rows full, at each of the six levels, each a body, its fixed parts and four wheels.
        for (int i = 0; i < 15; ++i) {
            const int level = i % 6;
            const std::string l = std::to_string(level);
            engine::Node* car = Renderer(fight, "Car", "CarBody" + l,
                                         std::make_shared<engine::Material>(*content->Record<engine::Material>("materials/cars#paint" + l)),
                                         {2.f * static_cast<float>(i % 5 - 2), 0.f, 2.f * static_cast<float>(i / 5)});
            if (i == 7) drivingCar = car;
            Renderer(car, "Details", "CarDetails" + l, merged, Vec3(0.f));
            const auto wheel = engine::MeshLibrary::Find("CarWheel" + l);
            for (int w = 0; w < 4; ++w)
                Renderer(car, "Wheel", "CarWheel" + l, merged, {(w & 1 ? 0.4f : -0.4f), wheel->boundsMax.y, (w & 2 ? 0.45f : -0.45f)});
            // Its level's badge, as the car template has it: a disc and a number in a world-space canvas.
            engine::Node* badge = world.CreateNode("Badge", car);
            badge->SetLocalPosition({0.f, 1.45f, 0.f});
            badge->SetLocalScale(Vec3(0.01f));
            badge->AddComponent<engine::Canvas>(engine::CanvasRenderMode::WorldSpace);
            engine::Node* disc = world.CreateNode("Disc", badge);
            disc->AddComponent<engine::UIRect>(engine::Vec2(70.f, 70.f));
            disc->AddComponent<engine::Image>("level_badge");
            engine::Node* number = world.CreateNode("Number", badge);
            number->AddComponent<engine::UIRect>(engine::Vec2(70.f, 70.f));
            auto* text = number->AddComponent<engine::Text>(std::to_string(level + 1), 50.f);
            text->bold = true;
            text->outlineColor = {0.0627f, 0.1255f, 0.2275f, 0.9f};
            text->outlineWidth = 3.f;
        }
        // Two hundred fighters down the five lanes, the two sides meeting in the middle; every fifth
        // one shows its hit-point bar.
        // The game's own fighter kinds: soldiers for the player, grunts and a brute in ten for the enemy.
        const engine::Template* player = content->FindTemplate("templates/fighters/fighters#Soldier");
        const engine::Template* grunt = content->FindTemplate("templates/fighters/fighters#Grunt");
        const engine::Template* brute = content->FindTemplate("templates/fighters/fighters#Brute");
        for (int i = 0; i < 200; ++i) {
            const bool isPlayer = i < 100;
            const float lane = 2.f * static_cast<float>(i % 5 - 2);
            const float z = isPlayer ? rnd.Range(7.5f, 15.f) : rnd.Range(13.f, 22.f);
            engine::Node* f = world.Instantiate(isPlayer ? *player : (i % 10 == 5 ? *brute : *grunt), {lane + rnd.Range(-0.6f, 0.6f), 0.f, z},
                                                engine::QuatFromEuler({0.f, isPlayer ? 0.f : 180.f, 0.f}), fight);
            if (i % 5 == 0) {
                engine::Node* canvas = world.CreateNode("HpCanvas", f);
                canvas->SetLocalPosition({0.f, 1.45f, 0.f});
                canvas->SetLocalScale(Vec3(0.01f));
                canvas->AddComponent<engine::Canvas>(engine::CanvasRenderMode::WorldSpace);
                engine::Node* fill = world.CreateNode("Fill", canvas);
                fill->AddComponent<engine::UIRect>(engine::Vec2(70.f, 12.f));
                fill->AddComponent<engine::Image>("hp_bar")->SetFillAmount(rnd.Range(0.2f, 1.f));
            }
            fighters.push_back(f);
        }
        // Effects: three burning wrecks, the merge sparkles of five cars, and the confetti of a win.
        for (int i = 0; i < 3; ++i) {
            engine::Node* fx = world.CreateNode("Explosion", fight);
            fx->SetPosition({2.f * static_cast<float>(i * 2 - 2), 0.3f, 10.f + 3.f * static_cast<float>(i)});
            auto* fire = fx->AddComponent<engine::ParticleSystem>();
            fire->rateOverTime = 120.f;
            fire->startLifetime = {0.6f, 1.2f};
            fire->startSpeed = {1.f, 2.5f};
            fire->startSize = {0.3f, 0.6f};
            fire->startColors = {Rgb(0xFF7A1A), Rgb(0xFFD23F), Rgb(0xFF3B1F)};
            fire->additive = true;
            fire->shapeRadius = 0.4f;
            auto* smoke = world.CreateNode("Smoke", fx)->AddComponent<engine::ParticleSystem>();
            smoke->rateOverTime = 40.f;
            smoke->startLifetime = {1.5f, 2.5f};
            smoke->startSpeed = {0.8f, 1.6f};
            smoke->startSize = {0.5f, 0.9f};
            smoke->endSize = 2.f;
            smoke->startColors = {Rgb(0x4A4F5A, 0.6f), Rgb(0x6B707B, 0.5f)};
        }
        const engine::Template* sparkles = content->FindTemplate("templates/effects/merge");
        for (int i = 0; i < 5; ++i) {
            engine::Node* fx = world.Instantiate(*sparkles, fight);
            fx->SetPosition({2.f * static_cast<float>(i - 2), 0.5f, 2.f});
            fx->GetComponent<engine::ParticleSystem>()->loop = true;
        }
        auto* confetti = world.CreateNode("Confetti", fight)->AddComponent<engine::ParticleSystem>();
        confetti->GetNode()->SetPosition({0.f, 11.f, 1.f});
        confetti->rateOverTime = 90.f;
        confetti->duration = 1.f;
        confetti->maxParticles = 600;
        confetti->startLifetime = {3.f, 4.5f};
        confetti->startSpeed = {0.5f, 2.f};
        confetti->startSize = {0.16f, 0.26f};
        confetti->startSpin = {-360.f, 360.f};
        confetti->startColors = {Rgb(0xFF4D6D), Rgb(0xFFD23F), Rgb(0x3FA9F5), Rgb(0x43C463), Rgb(0xB26BFF)};
        confetti->gravityModifier = 0.12f;
        confetti->drag = 0.6f;
        confetti->look = engine::ParticleLook::Square;
        confetti->shape = engine::ParticleShape::Box;
        confetti->boxSize = {11.f, 0.5f, 7.f};
        world.Run(90, 1.f / 60.f);  // every effect in full flow
    }

    // A car setting off down its lane: a shadow caster on the move, so the shadow map is redrawn.
    void Drive(float t) { drivingCar->SetPosition({0.f, 0.f, 2.f + std::fmod(t * 4.f, 18.f)}); }

    void Move(float t) {
        for (std::size_t i = 0; i < fighters.size(); ++i) {
            engine::Node* f = fighters[i];
            const Vec3 p = f->Position();
            f->SetPosition({p.x, 0.f, p.z + (i < 100 ? 0.01f : -0.01f) * (1.f + 0.5f * std::sin(t + static_cast<float>(i)))});
        }
    }
};

// The window, the scene and a renderer that has drawn one frame (the meshes and pictures uploaded).
struct FightWindow {
    std::unique_ptr<engine::platform::SdlWindow> window;
    std::unique_ptr<FightScene> scene;
    std::unique_ptr<engine::gl::Renderer> renderer;
    int width = 0, height = 0;

    bool Open(benchmark::State& state, const engine::gl::RendererOptions& options) {
        std::string error;
        engine::platform::WindowOptions w;
        w.title = "bench";
        w.width = 720;
        w.height = 1280;
        w.vsync = false;
        window = engine::platform::SdlWindow::Open(w, error);
        if (!window) {
            state.SkipWithError(("no window: " + error).c_str());
            return false;
        }
        scene = std::make_unique<FightScene>();
        renderer = std::make_unique<engine::gl::Renderer>(options);
        if (!renderer->Init(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        window->DrawableSize(width, height);
        renderer->Render(scene->world, width, height);
        glFinish();
        if (!g_png.empty()) {
            std::vector<std::uint8_t> rgba;
            int pw = 0, ph = 0;
            if (!renderer->ReadFrame(rgba, pw, ph) || !engine::gl::WritePng(g_png, rgba, pw, ph, error)) std::fprintf(stderr, "%s\n", error.c_str());
            g_png.clear();
        }
        return true;
    }

    // The driver's own count of the work in one more frame, where it keeps one (desktop OpenGL 4.6
    // or ARB_pipeline_statistics_query; llvmpipe has it): vertices shaded, triangles that came out
    // of the vertex work, and pixels shaded (on llvmpipe every pixel of each 4 x 4 block a triangle
    // touches and the depth test leaves any of, so small triangles cost more than their size).
    void CountWork(benchmark::State& state) {
        GLint extensions = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        bool has = false;
        for (GLint i = 0; i < extensions && !has; ++i)
            has = std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))), "GL_ARB_pipeline_statistics_query") == 0;
        if (!has) return;
        struct Count {
            GLenum target;
            const char* name;
        };
        const Count counts[] = {{0x82F0, "vertices_shaded"}, {0x82F6, "triangles_out_of_vertex_work"}, {0x82F4, "pixels_shaded"}};
        GLuint queries[3] = {};
        glGenQueries(3, queries);
        for (int i = 0; i < 3; ++i) glBeginQuery(counts[i].target, queries[i]);
        renderer->Render(scene->world, width, height);
        for (int i = 0; i < 3; ++i) glEndQuery(counts[i].target);
        for (int i = 0; i < 3; ++i) {
            GLuint64 n = 0;
            glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &n);
            state.counters[counts[i].name] = static_cast<double>(n);
        }
        glDeleteQueries(3, queries);
    }

    void Close(benchmark::State& state) {
        const auto& s = renderer->Stats();  // of the last timed frame
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["triangles"] = s.triangles;
        state.counters["meshes"] = s.meshes;
        state.counters["casters"] = s.shadowCasters;
        state.counters["particles"] = s.particles;
        CountWork(state);
        state.counters["msaa"] = renderer->MsaaSamples();
        state.SetLabel(window->GlDescription() + ", " + std::to_string(width) + "x" + std::to_string(height));
        renderer.reset();
        scene.reset();
    }
};

void BM_DrawFightFrame(benchmark::State& state) {
    engine::gl::RendererOptions options;
    options.msaaSamples = static_cast<int>(state.range(0));
    options.shadowMapSize = static_cast<int>(state.range(1));
    const bool driving = state.range(2) != 0;
    FightWindow f;
    if (!f.Open(state, options)) return;
    float t = 0.f;
    long shadowPasses = 0;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        f.scene->Move(t += 0.016f);
        if (driving) f.scene->Drive(t);
        f.renderer->Render(f.scene->world, f.width, f.height);
        glFinish();
        shadowPasses += f.renderer->Stats().shadowPasses;
    }
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["shadow_passes"] = static_cast<double>(shadowPasses) / n;
    // What a frame costs the machine: on a software renderer the pixels are shaded on the driver's
    // threads, so this is several times the CPU column (this thread alone). On a loaded machine the
    // wall time follows it.
    state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / n;
    f.Close(state);
}
// msaa -1: what the renderer picks (none on a software renderer); shadow: the map's size; driving: a
// car moves every frame, so the shadow map is redrawn every frame (the worst case).
BENCHMARK(BM_DrawFightFrame)
    ->ArgNames({"msaa", "shadow", "driving"})
    ->Args({-1, 2048, 0})
    ->Args({-1, 2048, 1})
    ->Args({-1, 1024, 1})
    ->Args({4, 2048, 0})
    ->Args({0, 0, 0})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Where the frame goes: the renderer waits for each pass to finish and times it: its wall time
// (`<pass>_ms`), this thread's processor time in it (`<pass>_cpu_ms`: on llvmpipe the vertex work
// and the binning of triangles into tiles) and that of all threads (`<pass>_all_ms`: on llvmpipe
// the rest is the pixels, shaded on its own threads). Waiting after each pass keeps the driver from
// shading one pass while this thread prepares the next, so the passes add up to more than a frame
// of BM_DrawFightFrame. driving: as there (1: the shadow map is redrawn).
void BM_FightFramePasses(benchmark::State& state) {
    engine::gl::RendererOptions options;
    options.timePasses = true;
    const bool driving = state.range(0) != 0;
    FightWindow f;
    if (!f.Open(state, options)) return;
    constexpr int kPasses = static_cast<int>(engine::gl::RenderPass::Count);
    double wall[kPasses] = {}, cpu[kPasses] = {}, all[kPasses] = {};
    float t = 0.f;
    for (auto _ : state) {
        f.scene->Move(t += 0.016f);
        if (driving) f.scene->Drive(t);
        f.renderer->Render(f.scene->world, f.width, f.height);
        for (int p = 0; p < kPasses; ++p) {
            wall[p] += f.renderer->Stats().passMs[p];
            cpu[p] += f.renderer->Stats().passCpuMs[p];
            all[p] += f.renderer->Stats().passAllThreadsMs[p];
        }
    }
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    for (int p = 0; p < kPasses; ++p) {
        const std::string name = engine::gl::RenderPassName(static_cast<engine::gl::RenderPass>(p));
        state.counters[name + "_ms"] = wall[p] / n;
        state.counters[name + "_cpu_ms"] = cpu[p] / n;
        state.counters[name + "_all_ms"] = all[p] / n;
    }
    f.Close(state);
}
BENCHMARK(BM_FightFramePasses)->ArgNames({"driving"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The part of the frame that is ours alone: gathering the render and interface lists.
void BM_GatherFightFrame(benchmark::State& state) {
    FightScene scene;
    engine::RenderList list;
    std::vector<engine::InterfaceItem> items;
    float t = 0.f;
    for (auto _ : state) {
        scene.Move(t += 0.016f);
        engine::CollectScene(scene.world, list);
        engine::CollectInterface(scene.world, items);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    if (std::getenv("BENCH_MESH_HISTOGRAM")) {
        std::map<std::string, std::pair<int, std::size_t>> by;
        for (const std::string& name : engine::MeshLibrary::Names()) {
            auto m = engine::MeshLibrary::Find(name);
            for (const auto& inst : list.meshes)
                if (inst.visible && inst.mesh == m.get()) {
                    by[name].first += 1;
                    by[name].second += m->TriangleCount();
                }
        }
        for (const auto& [name, v] : by) std::printf("%-16s %5d instances %8zu triangles\n", name.c_str(), v.first, v.second);
    }
}
BENCHMARK(BM_GatherFightFrame)->Unit(benchmark::kMillisecond);

// The runner's front end for BM_LateLevelFrame: times each frame (BeforeFrame to AfterFrame is the
// bot, the script and the world's step) and draws the timed ones.
class TimedFrames final : public engine::FrameSource {
public:
    using Clock = std::chrono::steady_clock;
    TimedFrames(bool sounds, engine::gl::Renderer* renderer, int width, int height)
        : sounds_(sounds), renderer_(renderer), width_(width), height_(height) {}

    // The window's sounds come with a world that has a sound output, as the window's has.
    void Provide(engine::WorldParts& parts, engine::ScriptedTouchSource&) override {
        if (sounds_) parts.audio = std::make_unique<engine::Audio>();
    }
    void Attach(engine::World&) override {}
    bool BeforeFrame(engine::World&) override {
        start_ = Clock::now();
        return steps.size() < kTimed;
    }
    void AfterFrame(engine::World& world) override {
        const auto stepped = Clock::now();
        if (!Timing(world)) return;
        steps.push_back(Micros(stepped - start_));
        if (!renderer_) return;
        renderer_->Render(world, width_, height_);
        glFinish();
        draws.push_back(Micros(Clock::now() - stepped));
    }
    bool Finish(engine::World&) override { return true; }

    static constexpr std::size_t kTimed = 300;
    std::vector<double> steps, draws;

private:
    static double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
    // From the fight's 20th second on, while it lasts.
    bool Timing(engine::World& world) {
        Quarrix::GameManager* game = Quarrix::GameManager::Instance();
        Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
        Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
        const bool fight = level && level->LevelState() == Quarrix::LevelState::Fight;
        if (!fight) return false;
        if (fightStart_ < 0.0) fightStart_ = world.time.time;
        return world.time.time - fightStart_ >= 20.0;
    }

    bool sounds_;
    engine::gl::Renderer* renderer_;
    int width_, height_;
    Clock::time_point start_;
    double fightStart_ = -1.0;
};

double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_LateLevelFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    const bool sounds = state.range(1) != 0;
    std::unique_ptr<engine::platform::SdlWindow> window;
    std::unique_ptr<engine::gl::Renderer> renderer;
    int width = 0, height = 0;
    if (draw) {
        std::string error;
        engine::platform::WindowOptions w;
        w.title = "bench";
        w.width = 720;
        w.height = 1280;
        w.vsync = false;
        window = engine::platform::SdlWindow::Open(w, error);
        if (!window) return state.SkipWithError(("no window: " + error).c_str());
        renderer = std::make_unique<engine::gl::Renderer>(engine::gl::RendererOptions{});
        if (!renderer->Init(error)) return state.SkipWithError(error.c_str());
        window->DrawableSize(width, height);
    }
    std::vector<double> steps, draws;
    for (auto _ : state) {
        engine::testing::TempFolder folder;
        std::string error;
        {
            auto store = engine::SqliteStore::Open(folder.File("store.sqlite3"), error);
            if (!store || !store->Set("Brakkenfold", R"({"LevelNumber":19,"Resources":{"Money":3000},"TutorialIndex":4})"))
                return state.SkipWithError("the data folder could not be seeded");
        }
        engine::RunnerOptions runner;
        runner.dataDir = folder.Path().string();
        engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
        roadsiege::bot::BotOptions bot;
        bot.strategy = roadsiege::bot::Strategy::Cover;
        bot.levels = 1;
        bot.tries = 1;
        roadsiege::bot::AttachBot(game, bot, runner);
        TimedFrames frames(sounds, renderer.get(), width, height);
        runner.frameSource = &frames;
        engine::RunSession(runner, game);
        Quarrix::EventManager::ResetForTests();
        steps.insert(steps.end(), frames.steps.begin(), frames.steps.end());
        draws.insert(draws.end(), frames.draws.begin(), frames.draws.end());
    }
    std::vector<double> whole(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) whole[i] = steps[i] + (i < draws.size() ? draws[i] : 0.0);
    state.counters["frames"] = static_cast<double>(steps.size());
    state.counters["step_median_us"] = MedianOf(steps);
    if (draw) {
        state.counters["draw_median_us"] = MedianOf(draws);
        state.counters["frame_median_us"] = MedianOf(whole);
    }
}
BENCHMARK(BM_LateLevelFrame)->ArgNames({"draw", "sounds"})->Args({0, 0})->Args({0, 1})->Args({1, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) g_png = argv[i] + 6;
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
