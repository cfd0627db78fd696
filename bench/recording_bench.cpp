// What recording the play costs a fight frame: the game's own world, content and record (a late level
// of the campaign, its field as the bot left it), stepped headless through a fight while a finger drags
// across the field half of the time. Rounds take turns: the fight without a recorder, then the same
// fight with one (its touches written as they change, the world's checksum every 30 frames, the text
// kept and written to a file). The recorder's own work is timed where it runs (the input's observer and
// the recorder's frame work), beside the frame it is part of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/bot/bot.hpp"
#include "app/game_install.hpp"
#include "app/game_world.hpp"
#include "app/runner_game.hpp"
#include "app/world_checksum.hpp"
#include "core/events/event_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/recording.hpp"
#include "engine/runner/runner.hpp"
#include "engine/store/sqlite_store.hpp"
#include "tests/engine/store/temp_folder.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 60.f;
constexpr int kLevel = 15;
constexpr int kFightFrames = 1200;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The record the bot leaves after winning the first kLevel levels: the level to play, its cars, money.
std::string RecordAtLevel(const engine::testing::TempFolder& folder) {
    engine::RunnerOptions runner;
    runner.dataDir = folder.File("campaign");
    engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
    roadsiege::bot::BotOptions options;
    options.strategy = roadsiege::bot::Strategy::Greedy;
    options.levels = kLevel;
    options.tries = 5;
    roadsiege::bot::AttachBot(game, options, runner);
    engine::RunSession(runner, game);
    Quarrix::EventManager::ResetForTests();
    std::string error;
    auto store = engine::SqliteStore::Open(folder.File("campaign/store.sqlite3"), error);
    return store ? store->Get("Brakkenfold").value_or("") : std::string();
}

// The input's observer, timed.
class TimedObserver final : public engine::TouchObserver {
public:
    explicit TimedObserver(engine::Recorder& recorder) : recorder_(recorder) {}
    void OnTouches(std::uint64_t frame, const std::vector<engine::Touch>& touches) override {
        const auto start = Clock::now();
        recorder_.OnTouches(frame, touches);
        spent += Clock::now() - start;
    }
    Clock::duration spent{};

private:
    engine::Recorder& recorder_;
};

struct Fight {
    std::vector<std::vector<engine::Touch>> touches;  // each timed frame's, as the input read them
    std::vector<double> frameSeconds;  // each timed frame, the recorder's work included
    double recorderSeconds = 0.0;      // the recorder's work over the timed frames
    double checksumSeconds = 0.0;      // of which the checksums
    int touchFrames = 0;               // timed frames in which a finger was down
};

Fight PlayFight(const std::string& record, bool recorded, const std::string& file) {
    Fight out;
    {
        engine::World world;
        engine::ScriptedTouchSource touches;
        engine::WorldParts parts;
        auto store = std::make_unique<engine::MemoryStore>();
        store->Set("Brakkenfold", record);
        parts.store = std::move(store);
        parts.touches = &touches;
        roadsiege::GameWorldSetup setup;
        setup.game.content = roadsiege::BuiltInContent();
        roadsiege::BuildGameWorld(world, std::move(parts), setup);
        world.Scenes().LoadScene(0);

        // Recorded as the runner records, with the recorder's work run here so that it can be timed.
        Clock::duration checksumWork{};
        std::vector<char> fileBuffer(1 << 16);
        std::unique_ptr<engine::Recorder> recorder;
        std::unique_ptr<TimedObserver> observer;
        if (recorded) {
            engine::Recorder::Header header{"bench", 1, kDt, roadsiege::BuiltInContentHash(), {{"Brakkenfold", record}}};
            auto timedChecksum = [&checksumWork](engine::World& w) {
                const auto start = Clock::now();
                const std::uint64_t sum = roadsiege::WorldChecksum(w);
                checksumWork += Clock::now() - start;
                return sum;
            };
            // As the runner opens a recording's file: with a buffer of 64 KiB.
            auto out = std::make_shared<std::ofstream>();
            out->rdbuf()->pubsetbuf(fileBuffer.data(), static_cast<std::streamsize>(fileBuffer.size()));
            out->open(file, std::ios::trunc);
            recorder = std::make_unique<engine::Recorder>(header, timedChecksum, out);
            observer = std::make_unique<TimedObserver>(*recorder);
            world.Require<engine::Input>().SetObserver(observer.get());
        }
        engine::RunnerGame game = roadsiege::MakeGame(roadsiege::BuiltInContent());
        std::string script = "at 2 press FightButton\n";
        for (int s = 4; s < 4 + kFightFrames / 60; ++s)
            script += "at " + std::to_string(s) + " drag 120 300 600 700 0.5\n";
        engine::ScriptParseResult parsed = engine::ParseScript(script, game.verbs);
        engine::ScriptPlayer player(std::move(parsed.commands), game.verbs, touches);
        const int first = 4 * 60;
        Clock::duration recorderWork{};
        for (int f = 0; f < first + kFightFrames; ++f) {
            if (!player.BeforeFrame(world, world.time.unscaledTime + kDt, kDt)) break;
            const auto start = Clock::now();
            world.Step(kDt);
            Clock::duration spentInRun{};
            if (recorder) {
                const auto run = Clock::now();
                recorder->Run(engine::Phase::Draw, world);
                spentInRun = Clock::now() - run;
            }
            const auto end = Clock::now();
            if (f == first) {
                if (observer) observer->spent = {};
                checksumWork = {};
            }
            if (f >= first) {
                out.frameSeconds.push_back(Seconds(end - start));
                recorderWork += spentInRun;
                if (world.Require<engine::Input>().TouchCount() > 0) ++out.touchFrames;
                out.touches.push_back(world.Require<engine::Input>().Touches());
            }
        }
        if (observer) out.recorderSeconds = Seconds(recorderWork + observer->spent);
        out.checksumSeconds = Seconds(checksumWork);
        if (recorder) recorder->Finish(world);
    }
    Quarrix::EventManager::ResetForTests();
    return out;
}

// What timing a call adds to what is timed (a clock read): taken off the recorder's figure, which is
// two timed calls a frame.
double TimingOverheadSeconds() {
    Clock::duration spent{};
    constexpr int kCalls = 2000000;
    for (int i = 0; i < kCalls; ++i) {
        const auto start = Clock::now();
        benchmark::ClobberMemory();
        spent += Clock::now() - start;
    }
    return Seconds(spent) / kCalls;
}

// The recorder's work on a fight's touches alone, timed whole rather than call by call: the touches
// of every frame, a check every 30 frames (its checksum left out: it is timed in the game), the text
// and the file. Seconds a frame.
double TouchWorkSeconds(const std::vector<std::vector<engine::Touch>>& frames, const std::string& file) {
    std::vector<char> fileBuffer(1 << 16);
    auto out = std::make_shared<std::ofstream>();
    out->rdbuf()->pubsetbuf(fileBuffer.data(), static_cast<std::streamsize>(fileBuffer.size()));
    out->open(file, std::ios::trunc);
    engine::World world;
    engine::Recorder recorder(engine::Recorder::Header{"bench", 1, kDt, "c", {}}, [](engine::World&) { return std::uint64_t{42}; }, out);
    const auto start = Clock::now();
    for (std::size_t f = 0; f < frames.size(); ++f) {
        world.time.frameCount = f + 1;
        recorder.OnTouches(world.time.frameCount, frames[f]);
        recorder.Run(engine::Phase::Draw, world);
    }
    const double seconds = Seconds(Clock::now() - start);
    recorder.Finish(world);
    return seconds / static_cast<double>(std::max<std::size_t>(frames.size(), 1));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

double LoadAverage() {
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

// Five rounds, each the fight without a recorder and then with one.
void BM_RecordingAFightFrame(benchmark::State& state) {
    engine::testing::TempFolder folder;
    const std::string record = RecordAtLevel(folder);
    if (record.empty()) {
        state.SkipWithError("the bot's record could not be made");
        return;
    }
    std::vector<double> plain, recorded;
    double recorderSeconds = 0.0, checksumSeconds = 0.0, touchWork = 0.0;
    int frames = 0, touchFrames = 0;
    const double loadBefore = LoadAverage();
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            const Fight a = PlayFight(record, false, "");
            const Fight b = PlayFight(record, true, folder.File("fight.recording"));
            plain.insert(plain.end(), a.frameSeconds.begin(), a.frameSeconds.end());
            recorded.insert(recorded.end(), b.frameSeconds.begin(), b.frameSeconds.end());
            recorderSeconds += b.recorderSeconds;
            checksumSeconds += b.checksumSeconds;
            touchWork += TouchWorkSeconds(b.touches, folder.File("touches.recording")) * static_cast<double>(b.frameSeconds.size());
            frames += static_cast<int>(b.frameSeconds.size());
            touchFrames += b.touchFrames;
        }
    }
    const double timing = TimingOverheadSeconds();
    const double measuredPerFrame = recorderSeconds / std::max(frames, 1);
    const double recordingPerFrame = std::max(0.0, measuredPerFrame - 2.0 * timing);
    state.counters["timing_overhead_ns_per_call"] = timing * 1e9;
    state.counters["recording_measured_ns_per_frame"] = measuredPerFrame * 1e9;
    state.counters["frame_us_plain_median"] = Median(plain) * 1e6;
    state.counters["frame_us_plain_mean"] = Mean(plain) * 1e6;
    state.counters["frame_us_recorded_median"] = Median(recorded) * 1e6;
    state.counters["frame_us_recorded_mean"] = Mean(recorded) * 1e6;
    state.counters["recording_in_frame_ns_per_frame"] = recordingPerFrame * 1e9;
    // The work itself: the touches' part timed whole, the checksums as they ran in the game.
    const double work = (touchWork + checksumSeconds) / std::max(frames, 1);
    state.counters["recording_ns_per_frame"] = work * 1e9;
    state.counters["of_which_checksum_ns_per_frame"] = checksumSeconds / std::max(frames, 1) * 1e9;
    state.counters["recording_share_of_frame_pct"] = 100.0 * work / std::max(Mean(plain), 1e-12);
    state.counters["recording_in_frame_share_pct"] = 100.0 * recordingPerFrame / std::max(Mean(plain), 1e-12);
    state.counters["frames_with_a_finger_pct"] = 100.0 * touchFrames / std::max(frames, 1);
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
}
BENCHMARK(BM_RecordingAFightFrame)->Iterations(1)->Unit(benchmark::kSecond);


}  // namespace
