// Loading the game's whole content folder (every file read, parsed and checked), and instantiating a
// level from it.
//
// BM_LoadGameContent loads it again and again in one process: after the first time the allocator
// hands back memory the process already touched, the files and the code are in the caches and the
// libraries' symbols are bound. BM_LoadGameContentInAFreshProcess is what a start pays: each
// iteration starts this program anew (--load-content-once), which loads the content once and says how
// long that took (load_ms); process_ms is the whole child, from its start to its exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game_install.hpp"
#include "config/campaign.hpp"
#include "config/core_config.hpp"
#include "engine/core/world.hpp"

namespace {

// The error list and the content are made anew in each iteration, so freeing them is timed along
// with the load.
void BM_LoadGameContent(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<engine::content::LoadError> errors;
        auto content = roadsiege::LoadGameContent(roadsiege::DefaultContentDir(), errors);
        if (!content) state.SkipWithError("the content does not load");
        // Keeps the optimizer from treating the loaded content as unused.
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_LoadGameContent)->Unit(benchmark::kMillisecond);

std::string g_self;

void BM_LoadGameContentInAFreshProcess(benchmark::State& state) {
    double loadMs = 0.0, processMs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FILE* child = popen(("'" + g_self + "' --load-content-once").c_str(), "r");
        if (!child) return state.SkipWithError("cannot start this program again");
        double ms = -1.0;
        if (std::fscanf(child, "%lf", &ms) != 1) ms = -1.0;
        const int status = pclose(child);
        processMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (status != 0 || ms < 0.0) return state.SkipWithError("the content did not load in the child");
        loadMs += ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["process_ms"] = processMs / n;
}
BENCHMARK(BM_LoadGameContentInAFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InstantiateLevel(benchmark::State& state) {
    std::vector<engine::content::LoadError> errors;
    auto content = roadsiege::LoadGameContent(roadsiege::DefaultContentDir(), errors);
    const Quarrix::CoreConfig* core = content ? content->Record<Quarrix::CoreConfig>("configs/core") : nullptr;
    if (!core || !core->Campaign() || core->Campaign()->levels.empty()) {
        state.SkipWithError("the content does not load");
        return;
    }
    engine::World world;
    for (auto _ : state) {
        engine::Node* level = world.Instantiate(*core->Campaign()->levels.front().level);
        world.Destroy(level);
        world.Step(1.f / 60.f);
    }
}
BENCHMARK(BM_InstantiateLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--load-content-once") == 0) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<engine::content::LoadError> errors;
        auto content = roadsiege::LoadGameContent(roadsiege::DefaultContentDir(), errors);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%.3f\n", ms);
        std::fflush(stdout);
        _exit(content ? 0 : 1);  // what the content frees is not part of a start
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
