// Wall time of a level played headless by the bot: a whole run of `roadsiege --headless --bot`, the
// store opened, the boot second and the level's frames at 1/60 s up to its win or lose screen. The
// target is under 50 ms a level on a release build; bench/README.md has the figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/bot/bot.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "core/events/event_manager.hpp"
#include "engine/runner/runner.hpp"
#include "engine/store/sqlite_store.hpp"
#include "tests/engine/store/temp_folder.hpp"

namespace {

using roadsiege::bot::BotOptions;
using roadsiege::bot::Strategy;

// A record as a player's earlier session left it.
bool Seed(const engine::testing::TempFolder& folder, const std::string& record) {
    std::string error;
    auto store = engine::SqliteStore::Open(folder.File("store.sqlite3"), error);
    return store && store->Set("Brakkenfold", record);
}

struct Played {
    int tries = 0;
    int won = 0;
    int levels = 0;
    double gameSeconds = 0.0;

    Played& operator+=(const Played& o) {
        tries += o.tries;
        won += o.won;
        levels += o.levels;
        gameSeconds += o.gameSeconds;
        return *this;
    }
};

Played Play(const engine::testing::TempFolder& folder, const BotOptions& options) {
    engine::RunnerOptions runner;
    runner.dataDir = folder.Path().string();
    engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
    const std::shared_ptr<const roadsiege::bot::Bot> bot = roadsiege::bot::AttachBot(game, options, runner);
    engine::RunSession(runner, game);
    Quarrix::EventManager::ResetForTests();
    Played played;
    for (const roadsiege::bot::LevelPlayed& level : bot->Levels()) {
        played.tries += level.tries;
        played.won += level.won ? 1 : 0;
        played.gameSeconds += level.endTime - level.startTime;
        ++played.levels;
    }
    return played;
}

BotOptions Options(Strategy strategy, int levels, int tries) {
    BotOptions options;
    options.strategy = strategy;
    options.levels = levels;
    options.tries = tries;
    return options;
}

// Every iteration plays in a fresh data folder (seeded with record, if any); making and removing the
// folder is left out of the timing.
Played PlayEachIteration(benchmark::State& state, const BotOptions& options, const std::string& record = "") {
    Played total;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<engine::testing::TempFolder>();
        if (!folder->Ok() || (!record.empty() && !Seed(*folder, record))) state.SkipWithError("the data folder could not be made");
        state.ResumeTiming();
        total += Play(*folder, options);
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    return total;
}

void Report(benchmark::State& state, const Played& total) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["levels"] = total.levels / runs;
    state.counters["won"] = total.won / runs;
    state.counters["tries"] = total.tries / runs;
    state.counters["gameSeconds"] = total.gameSeconds / runs;
    // Wall seconds per level played (shown with an SI prefix: 30m is 30 ms).
    state.counters["perLevel"] = benchmark::Counter(total.levels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The first level from a fresh folder, through its tutorial; argument: the strategy.
void BM_BotPlaysTheFirstLevel(benchmark::State& state) {
    const auto strategy = static_cast<Strategy>(state.range(0));
    const Played total = PlayEachIteration(state, Options(strategy, 1, 1));
    Report(state, total);
}
BENCHMARK(BM_BotPlaysTheFirstLevel)->DenseRange(0, 2)->ArgName("strategy")->Unit(benchmark::kMillisecond);

// One try of level number N, from a record at that level with money for a full row of cars (the
// tutorial done); the cover strategy, which wins every level of the campaign at its first try.
void BM_BotPlaysOneLevel(benchmark::State& state) {
    const std::string record =
        R"({"LevelNumber":)" + std::to_string(state.range(0)) + R"(,"Resources":{"Money":3000},"TutorialIndex":4})";
    const Played total = PlayEachIteration(state, Options(Strategy::Cover, 1, 1), record);
    Report(state, total);
}
BENCHMARK(BM_BotPlaysOneLevel)->Arg(1)->Arg(5)->Arg(10)->Arg(15)->Arg(19)->ArgName("level")->Unit(benchmark::kMillisecond);

// The whole campaign from a fresh folder (its twenty levels, each with up to five tries).
void BM_BotPlaysTheCampaign(benchmark::State& state) {
    const Played total = PlayEachIteration(state, Options(Strategy::Cover, 20, 5));
    Report(state, total);
    state.counters["perTry"] = benchmark::Counter(total.tries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BotPlaysTheCampaign)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
