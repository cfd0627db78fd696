// The cost of one frame of the engine's loop: N nodes, each with a component that works a little in
// Update (it moves its node), as the game's fighters and cars do.
#include <benchmark/benchmark.h>

#include "engine/core/world.hpp"

namespace {
struct Mover : engine::Component {
    void Update() override {
        engine::Node* n = GetNode();
        n->SetLocalPosition(n->LocalPosition() + engine::Vec3(0.f, 0.f, GetWorld().time.deltaTime));
    }
};

void BM_FrameOfNodesWithPerFrameComponents(benchmark::State& state) {
    engine::World world;
    const auto count = static_cast<int>(state.range(0));
    engine::Node* lanes[5];
    for (int l = 0; l < 5; ++l) lanes[l] = world.CreateNode("lane");
    for (int i = 0; i < count; ++i) world.CreateNode("n", lanes[i % 5])->AddComponent<Mover>();
    world.Step(1 / 60.f);  // first frame: Start
    for (auto _ : state) world.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfNodesWithPerFrameComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    engine::World world;
    engine::Template tmpl("T", [](engine::Node& root) {
        root.AddComponent<Mover>();
        root.GetWorld().CreateNode("child", &root)->AddComponent<Mover>();
    });
    for (auto _ : state) {
        world.Destroy(world.Instantiate(tmpl));
        world.Step(1 / 60.f);
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);
}  // namespace
