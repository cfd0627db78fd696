/*
 * Assembles a playable world from the parts a program supplies, and swaps its content while it
 * runs. BuildGameWorld puts the program's own services in before InstallGame, which fills in those
 * still absent, and adds the recorder last, because that needs the input and the console. From
 * then on the recorder observes both, and a console command saves what it has. ReloadContentFolder
 * checks new content fully before the world is touched, then tells the recorder.
 */
#include "app/game_world.hpp"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/content_hash.hpp"
#include "app/debug_commands.hpp"
#include "app/event_log.hpp"
#include "app/game_sounds.hpp"
#include "app/world_checksum.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/recording.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_console.hpp"

namespace roadsiege {
namespace {

// DIR/replays/replay-YYYYMMDD-HHMMSS-frameN.txt, by the local clock.
std::filesystem::path ReplayPath(const std::string& dataDir, std::uint64_t frame) {
    const std::time_t now = std::time(nullptr);
    // The stamp stays "undated" when the local time cannot be had. The frame number in the name
    // keeps apart two saves made within the same second at different frames.
    char stamp[32] = "undated";
    if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
    return std::filesystem::path(dataDir) / "replays" / ("replay-" + std::string(stamp) + "-frame" + std::to_string(frame) + ".txt");
}

void SaveReplay(engine::World& world, const std::string& dataDir) {
    engine::Recorder* recorder = world.GetSubsystem<engine::Recorder>();
    if (!recorder) {
        engine::log::Warning("nothing is being recorded");
        return;
    }
    const std::filesystem::path path = ReplayPath(dataDir, world.time.frameCount);
    // The result of making the folder is not examined; the message that Save returns decides
    // whether the recording counts as saved.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (std::string error = recorder->Save(world, path.string()); !error.empty()) {
        engine::log::Error("the recording was not saved: " + error);
        return;
    }
    engine::log::Info("the recording up to frame " + std::to_string(world.time.frameCount) + " is saved in " + path.string() +
                      "; play it again with: roadsiege --headless --replay " + path.string() + " --report REPORT");
}

// By now the store, the audio and the haptics have been moved out of parts, so the store's first
// contents arrive as a copy of their own; the seed, the time step, the data folder and the record
// settings are still in place.
void InstallRecorder(engine::World& world, const engine::WorldParts& parts, const GameWorldSetup& setup,
                     std::vector<std::pair<std::string, std::string>> store) {
    engine::Recorder::Header header;
    header.madeBy = parts.record.madeBy;
    header.seed = parts.seed;
    header.dt = parts.dt;
    header.content = setup.contentHash;
    header.store = std::move(store);
    engine::Recorder& recorder = world.AdoptSubsystem<engine::Recorder>(std::make_unique<engine::Recorder>(header, WorldChecksum, parts.record.file));
    world.Require<engine::Input>().SetObserver(&recorder);
    engine::DebugConsole& console = world.Require<engine::DebugConsole>();
    // Saving the recording changes nothing in the game: it is not part of it.
    console.SetObserver([&world, &recorder](std::string_view name) {
        if (name != kSaveReplayCommand) recorder.OnConsole(world, name);
    });
    // The command exists only with a data folder to save into. It captures a copy of the path,
    // because parts is gone once BuildGameWorld returns.
    if (!parts.dataDir.empty())
        console.Register(kSaveReplayCommand, "saves the recording so far into the data folder's replays/ (F8 in the window)",
                         [&world, dir = parts.dataDir] { SaveReplay(world, dir); });
}

}  // namespace

void BuildGameWorld(engine::World& world, engine::WorldParts parts, const GameWorldSetup& setup) {
    world.random.Seed(parts.seed);
    // The store as the play starts, for the recording, before the game reads or writes it.
    std::vector<std::pair<std::string, std::string>> store;
    // Has to happen before the next step moves the store into the world, and is skipped when
    // nothing is recorded.
    if (parts.record.on && parts.store)
        for (auto& [key, value] : parts.store->All()) store.emplace_back(key, value);
    if (parts.store) world.AdoptSubsystem<engine::KeyValueStore>(std::move(parts.store));
    world.AddSubsystem<engine::Input>().SetSource(parts.touches);
    if (parts.audio) {
        engine::Audio& audio = world.AdoptSubsystem<engine::Audio>(std::move(parts.audio));
        // GameSounds keeps a reference to the mixer, so the audio goes into the world first.
        // Without audio there is no GameSounds, and no clips are made.
        world.AddSubsystem<GameSounds>(audio.GetMixer());
    }
    world.AdoptSubsystem<engine::Haptics>(std::make_unique<engine::RecordingHaptics>(std::move(parts.haptics)));
    if (setup.events) world.AdoptSubsystem<RaiseLog>(std::make_unique<RaiseLog>(world, setup.events));
    // Beside the store when there is a data folder; in memory otherwise (the browser).
    world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<engine::JsonlAnalytics>(parts.dataDir));
    // Keeps the haptics and analytics adopted above, since it adds its own only where there are
    // none. It also ensures the debug console exists, which the next two steps require.
    InstallGame(world, parts.dataDir, setup.game);
    RegisterDebugCommands(world.Require<engine::DebugConsole>(), world);
    if (parts.record.on) InstallRecorder(world, parts, setup, std::move(store));
}

bool ReloadContentFolder(engine::World& world, const std::filesystem::path& dir, std::vector<engine::content::LoadError>& errors,
                         double difficulty) {
    std::shared_ptr<const engine::content::ContentStore> content = LoadGameContent(dir, errors, difficulty);
    if (!content) return false;
    std::string hashError;
    // The difficulty goes into the hash because the same folder at another difficulty gives
    // enemies with other hit points and damage.
    const std::string hash = ContentHashAtDifficulty(ContentHash(dir, hashError), difficulty);
    if (hash.empty()) {
        errors.push_back({"", "", hashError});
        return false;
    }
    // The first change to the world: every failure has returned above, leaving the game running on
    // its old content with the reasons in errors.
    ReloadGameContent(world, std::move(content));
    if (engine::Recorder* recorder = world.GetSubsystem<engine::Recorder>()) recorder->OnContent(world, hash);
    return true;
}

}  // namespace roadsiege
