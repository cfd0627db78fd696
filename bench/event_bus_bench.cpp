// Cost of a raise, and proof that it allocates nothing: every global operator new of this program is
// counted, and a benchmark whose timed loop allocated even once fails.
//
// Figures (Release, g++ 12, shared 15-core AMD EPYC VM at 2.0 GHz, median of 9, noisy within about 20%):
//   one bool payload:    1 listener ~15 ns, 16 listeners ~97 ns      allocations per raise: 0
//   no payload:          1 listener ~15 ns, 16 listeners ~97 ns      0
//   three payloads:      1 listener ~30 ns, 16 listeners ~134 ns     0
//   id nobody listens to ~4-6 ns; 16 listeners with one re-subscribing itself ~190-390 ns, 0
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"

namespace {

std::size_t g_newCalls = 0;

void* Allocate(std::size_t size) {
    ++g_newCalls;
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++g_newCalls;
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace Quarrix;

struct Listener {
    int hits = 0;
    void OnLevelFinish(bool isWin) { hits += isWin ? 1 : 2; }
    void OnStartNewLevel() { ++hits; }
    void OnResource(int type, int source, int amount) { hits += type + source + amount; }
};

// Runs `raise` in the timed loop and reports the allocations made there.
template <class Raise>
void Measure(benchmark::State& state, Raise raise) {
    const std::size_t before = g_newCalls;
    for (auto _ : state) raise();
    const std::size_t allocations = g_newCalls - before;
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(allocations));
    if (allocations != 0) state.SkipWithError("a raise allocated memory");
}

void BM_RaiseBool(benchmark::State& state) {
    EventManager::ResetForTests();
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (auto& l : listeners)
        EventManager::StartListening(CoreLevelEvents::LevelFinish, &l, &Listener::OnLevelFinish);
    Measure(state, [] { EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true); });
    benchmark::DoNotOptimize(listeners.front().hits);
    EventManager::ResetForTests();
}
BENCHMARK(BM_RaiseBool)->Arg(1)->Arg(16);

void BM_RaiseNoPayload(benchmark::State& state) {
    EventManager::ResetForTests();
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (auto& l : listeners)
        EventManager::StartListening(CoreLevelEvents::StartNewLevel, &l, &Listener::OnStartNewLevel);
    Measure(state, [] { EventManager::TriggerEvent(CoreLevelEvents::StartNewLevel); });
    benchmark::DoNotOptimize(listeners.front().hits);
    EventManager::ResetForTests();
}
BENCHMARK(BM_RaiseNoPayload)->Arg(1)->Arg(16);

void BM_RaiseThreePayloads(benchmark::State& state) {
    EventManager::ResetForTests();
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (auto& l : listeners)
        EventManager::StartListening(ResourceEvents::ResourcePartValueChanged, &l, &Listener::OnResource);
    Measure(state, [] { EventManager::TriggerEvent(ResourceEvents::ResourcePartValueChanged, 0, 1, -35); });
    benchmark::DoNotOptimize(listeners.front().hits);
    EventManager::ResetForTests();
}
BENCHMARK(BM_RaiseThreePayloads)->Arg(1)->Arg(16);

// A raise nobody listens to: the lookup alone.
void BM_RaiseUnheard(benchmark::State& state) {
    EventManager::ResetForTests();
    Measure(state, [] { EventManager::TriggerEvent(Roadsiege::FightEvents::CarExplosion); });
    EventManager::ResetForTests();
}
BENCHMARK(BM_RaiseUnheard);

// A listener that unsubscribes and subscribes again inside the raise: the empty-slot path and its sweep.
// The list's storage is already large enough, so this too must not allocate.
struct Resubscriber {
    int hits = 0;
    void OnLevelFinish(bool) {
        ++hits;
        EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &Resubscriber::OnLevelFinish);
        EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &Resubscriber::OnLevelFinish);
    }
};

void BM_RaiseWithResubscription(benchmark::State& state) {
    EventManager::ResetForTests();
    std::vector<Listener> listeners(15);
    Resubscriber churn;
    for (auto& l : listeners)
        EventManager::StartListening(CoreLevelEvents::LevelFinish, &l, &Listener::OnLevelFinish);
    EventManager::StartListening(CoreLevelEvents::LevelFinish, &churn, &Resubscriber::OnLevelFinish);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);  // grows the list to its working size
    Measure(state, [] { EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true); });
    benchmark::DoNotOptimize(churn.hits);
    EventManager::ResetForTests();
}
BENCHMARK(BM_RaiseWithResubscription);

}  // namespace
