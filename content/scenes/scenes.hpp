#pragma once
// The game's two scenes, assembled in code: the boot scene (build index 0) and the game scene
// (build index 1), with the authored records and level templates they use.
#include <memory>
#include <string>
#include <vector>

#include "config/core_config.hpp"
#include "engine/core/template.hpp"

namespace engine {
class World;
}

namespace roadsiege {

// What the scenes reference; made once and kept for the whole run, like the project's assets.
struct GameContent {
    std::vector<std::unique_ptr<engine::Template>> levels;
    Quarrix::CoreConfig coreConfig;
    float openWinWindowTime = 3.f;
    int cycleLevelOffset = 5;
};
const GameContent& Content();

inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGameSceneName = "Game";

void BuildBootScene(engine::World& world);
void BuildGameScene(engine::World& world);

// Registers the subsystems the game needs (interface, tweens, screen, analytics into dataDir) and the
// build list: boot scene, then game scene.
void InstallGame(engine::World& world, const std::string& dataDir);

}  // namespace roadsiege
