// Loading the game's whole content folder (every file read, parsed and checked), and instantiating a
// level from it.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/game_install.hpp"
#include "config/campaign.hpp"
#include "config/core_config.hpp"
#include "engine/core/world.hpp"

namespace {

void BM_LoadGameContent(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<engine::content::LoadError> errors;
        auto content = roadsiege::LoadGameContent(roadsiege::DefaultContentDir(), errors);
        if (!content) state.SkipWithError("the content does not load");
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_LoadGameContent)->Unit(benchmark::kMillisecond);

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
