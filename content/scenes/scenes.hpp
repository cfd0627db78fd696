#pragma once
// The game's two scenes, assembled in code: the boot scene (build index 0) and the game scene
// (build index 1), with the authored records and level templates they use.
#include <memory>
#include <string>
#include <vector>

#include "config/core_config.hpp"
#include "content/levels/cars.hpp"
#include "engine/core/template.hpp"

namespace engine {
class World;
}

namespace roadsiege {

// What the scenes reference; made once and kept for the whole run, like the project's assets. Tests
// may make their own and add to it before the game scene is built over it.
struct GameContent {
    struct PoolEntry {
        const engine::Template* prefab = nullptr;
        int count = 0;
    };
    struct Price {
        int startCost = 0;
        int costStep = 0;
    };

    GameContent();
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;

    CarContent cars;
    std::vector<std::unique_ptr<engine::Template>> levels;
    Quarrix::CoreConfig coreConfig;
    // The pool manager's pools, in order.
    std::vector<PoolEntry> pools;
    // A first start has 500 money: exactly two cars, and a row costs as much as five.
    Price carPrice{200, 50};
    Price rowPrice{1000, 500};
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
