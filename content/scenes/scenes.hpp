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
    struct PoolEntry {
        const engine::Template* prefab = nullptr;
        int count = 0;
    };
    std::vector<std::unique_ptr<engine::Template>> levels;
    // The pool manager's pools, in order.
    std::vector<PoolEntry> pools;
    Quarrix::CoreConfig coreConfig;
    float openWinWindowTime = 3.f;
    int cycleLevelOffset = 5;
};
const GameContent& Content();

inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGameSceneName = "Game";

void BuildBootScene(engine::World& world);
void BuildGameScene(engine::World& world);
// The same scene over other content (tests); the content must outlive the scene.
void BuildGameScene(engine::World& world, const GameContent& content);

// Registers the subsystems the game needs (interface, tweens, screen, analytics into dataDir) and the
// build list: boot scene, then game scene.
void InstallGame(engine::World& world, const std::string& dataDir);

}  // namespace roadsiege
