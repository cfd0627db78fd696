#pragma once
// How a program sets the game up: its content loaded from a folder, the subsystems the game needs,
// and the build list of its two scenes (boot, then game), both authored in the content.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_store.hpp"

namespace engine {
class World;
}

namespace roadsiege {

// The content folder of this build (the source tree's content/), unless --content names another.
std::filesystem::path DefaultContentDir();

// Null, with every fault in errors, when the folder's content cannot be used; the game's own checks
// (the scenes and records it needs exist) are made here too. difficulty scales the enemies' hit points
// and damage (config/difficulty.hpp; 1 leaves them as authored).
std::shared_ptr<const engine::content::ContentStore> LoadGameContent(const std::filesystem::path& dir,
                                                                     std::vector<engine::content::LoadError>& errors,
                                                                     double difficulty = 1.0);

// The build's own content, loaded once per process (tests share it); null, with the faults logged, if
// it does not load.
std::shared_ptr<const engine::content::ContentStore> BuiltInContent();

// The hash of the build's own content folder (ContentHash), taken once per process.
std::string BuiltInContentHash();

struct GameSetup {
    std::shared_ptr<const engine::content::ContentStore> content;
    // Runs when the game scene's roots are in the world, before any of its inactive parts comes alive
    // (a test adds a pool this way).
    std::function<void(engine::World&)> beforeGameSceneWakes;
};

// Registers the subsystems the game needs (interface, tweens, animation, screen, haptics, the debug
// console with the game's commands, ad mediation, analytics and the publisher SDK into
// dataDir) and the build list: boot scene, then game scene. The world keeps the content alive.
void InstallGame(engine::World& world, const std::string& dataDir, GameSetup setup);

// Between frames, in a world made by InstallGame: every node goes, the content is replaced and the
// game scene is built from the new one at once (no boot scene). The game then starts the level the
// stored record names, as at a start of the game: the store, the subsystems, the time and the random
// source stay as they were.
void ReloadGameContent(engine::World& world, std::shared_ptr<const engine::content::ContentStore> content);

}  // namespace roadsiege
