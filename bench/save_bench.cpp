// The cost of one write of the save record (serialise + store) and of reading it back. The game
// writes on player actions and level ends only, so a few microseconds are ample.
#include <benchmark/benchmark.h>

#include <string>

#include "core/save/save_load_controller.hpp"
#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"

using Quarrix::SaveLoadController;
using Quarrix::Roadsiege::SimpleCar;
using Quarrix::Roadsiege::SimpleCarGrid;
using Record = SaveLoadController::GameSaveValue;

namespace {

// A late-game record: a 5-column field of 3 cells each, money and both prices stored.
Record FullRecord() {
    Record r;
    r.Resources.Set(Quarrix::ResourceType::Money, 123456);
    r.LevelNumber = 41;
    SimpleCarGrid grid(5, 3);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) grid.At(i, j) = (i + j) % 2 ? SimpleCar(i + j, 100 * (i + 1) * (j + 1)) : SimpleCar::Empty();
    r.GameFieldValues = grid;
    r.OpenRowsCount = 3;
    r.LastOpenCarIndex = 7;
    r.BuyContentCosts.Set(BuyContetType::Car, 4500);
    r.BuyContentCosts.Set(BuyContetType::Row, 12000);
    r.TutorialIndex = 3;
    return r;
}

void BM_SaveRecordSerialiseAndWrite(benchmark::State& state) {
    const Record record = FullRecord();
    engine::MemoryStore store;
    for (auto _ : state) {
        const std::string text = record.ToJson();
        benchmark::DoNotOptimize(store.Set("Brakkenfold", text));
    }
    state.counters["bytes"] = static_cast<double>(record.ToJson().size());
}
BENCHMARK(BM_SaveRecordSerialiseAndWrite)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordParse(benchmark::State& state) {
    const std::string text = FullRecord().ToJson();
    for (auto _ : state) {
        Record r;
        std::string error;
        benchmark::DoNotOptimize(Record::FromJson(text, r, error));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SaveRecordParse)->Unit(benchmark::kMicrosecond);

// The whole path a setter takes in the game: change a member, serialise, store.
void BM_SaveLoadControllerSetter(benchmark::State& state) {
    engine::World world;
    world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
    auto& c = *world.CreateNode("game")->AddComponent<SaveLoadController>();
    const Record full = FullRecord();
    c.SetGameField(full.GameFieldValues);
    c.SetButContentCost(BuyContetType::Car, 4500);
    c.SetButContentCost(BuyContetType::Row, 12000);
    c.SetResourceCount(Quarrix::ResourceType::Money, 123456);
    int level = 0;
    for (auto _ : state) c.SetLevelNumber(++level);
}
BENCHMARK(BM_SaveLoadControllerSetter)->Unit(benchmark::kMicrosecond);

}  // namespace
