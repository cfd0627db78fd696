#pragma once
// The one place a world of the game is wired: the headless runner, the window and the browser each bring
// their parts (engine::WorldParts: the seed, the store, their touches, sound and haptics, the data
// folder, whether the play is recorded) and the rest is put in here the same way for all three, so that
// a game recorded in one plays again, frame for frame, in another.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "engine/core/file_output.hpp"
#include "engine/runner/world_parts.hpp"

namespace engine {
class World;
}

namespace roadsiege {

// The console command that saves the recording so far into the data folder (the window's F8).
inline constexpr const char* kSaveReplayCommand = "Debug.SaveReplay";

struct GameWorldSetup {
    GameSetup game;                        // the content and the test hook
    std::string contentHash;               // the content folder's, for a recording (ContentHash)
    std::shared_ptr<engine::OutputFile> events;  // every event-bus raise, one JSON line each (event_log.hpp)
};

// Puts the parts in (the store, the touches into the input, the sound and the game's sounds over it,
// the haptics behind a recorder of what they play, the events file), then the game (InstallGame: its
// services, the debug console with every game command, the content and the scene list) and, when
// parts.record says so, a recorder of the play with the console command that saves it. The caller
// loads scene 0 when it is ready to play.
void BuildGameWorld(engine::World& world, engine::WorldParts parts, const GameWorldSetup& setup);

// Between frames: loads the content folder again and, when it is sound, plays on with it: the level
// starts again on the new content (ReloadGameContent) and a recording notes the change. Content with
// faults changes nothing: false, with the faults in errors (each with its file and JSON pointer).
// difficulty: the factor the game was started with (--difficulty), applied to the new content too.
bool ReloadContentFolder(engine::World& world, const std::filesystem::path& dir, std::vector<engine::content::LoadError>& errors,
                         double difficulty = 1.0);

}  // namespace roadsiege
