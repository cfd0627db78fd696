#pragma once
// Fighters as the game makes them, from the small content folder beside this file: two kinds with
// round numbers (Ally for the player, Foe for the enemy), a wall on the fighters' layer, a death
// effect. The world has physics (with the game's layer rules), tweens and animation; a game manager
// carries the money and the effects manager, and a main camera looks on from behind the player's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/fighter/fighter.hpp"
#include "battle/fighter/fighter_animation_component.hpp"
#include "battle/fighter/fighter_attack_component.hpp"
#include "battle/fighter/fighter_detection_component.hpp"
#include "battle/fighter/fighter_move_component.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "config/core_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/util/effects_manager.hpp"
#include "core/util/game_layers.hpp"
#include "core/util/pool.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/anim/animator.hpp"
#include "engine/content/content_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tweens.hpp"

namespace fighttest {

using namespace Quarrix;
using namespace Quarrix::Roadsiege;

inline std::string FightContentDir() { return std::string(ROADSIEGE_TEST_DATA_DIR) + "/battle/fighter/content"; }

class FightFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    FightFixture() {
        EventManager::ResetForTests();
        std::vector<engine::content::LoadError> errors;
        content = engine::content::ContentStore::Load(FightContentDir(), errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        world.AddSubsystem<engine::Tweens>();
        world.AddSubsystem<engine::Animation>();
        ConfigureGameLayerCollisions(world);
        BuildGame();
        engine::Node* camera = world.CreateNode("Main Camera");
        camera->SetPosition(kCameraAt);
        camera->AddComponent<engine::Camera>(true);
    }
    ~FightFixture() override { EventManager::ResetForTests(); }

    void BuildGame() {
        engine::Node* game = world.CreateNode("Game");
        game->SetActive(false);
        gm = game->AddComponent<GameManager>();
        gm->coreConfig = &coreConfig;
        effects = game->AddComponent<EffectsManager>();
        gm->effectsManager = effects;
        money = game->AddComponent<ResourceManager>();
        gm->resourceManager = money;
        levelManager = game->AddComponent<LevelManager>();
        gm->levelManager = levelManager;
        // Without levels the game manager registers itself and starts nothing.
        engine::LogCapture quiet;
        game->SetActive(true);
        gm->SetEnabled(false);
        level = world.CreateNode("Level")->AddComponent<LevelController>();
        levelManager->SetCurrentLevel(level);
    }

    const engine::Template& T(const std::string& name) const {
        const engine::Template* t = content->FindTemplate("templates/fight#" + name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }

    // A fighter of the kind, set up as a spawner sets it up; a direction sends it off (GoToAttack).
    Fighter* Make(const std::string& kind, engine::Vec3 at, engine::Vec3 direction = engine::Vec3(0.f)) {
        engine::Node* node = world.Instantiate(T(kind), at, engine::LookRotation(glm::length(direction) > 0.f ? direction : engine::kForward));
        return Ready(node->GetComponent<Fighter>(), direction);
    }
    Fighter* Ready(Fighter* f, engine::Vec3 direction) {
        f->AwakeInit();
        f->StartInit();
        if (glm::length(direction) > 0.f) f->GoToAttack(direction);
        return f;
    }
    // A fighter that stands where it is put, seen by others but looking at nothing (its column ended).
    Fighter* Standing(const std::string& kind, engine::Vec3 at, engine::Vec3 facing = -engine::kForward) {
        Fighter* f = Make(kind, at, facing);
        f->EndFighting();
        f->GetNode()->SetRotation(engine::LookRotation(facing));
        return f;
    }

    // A pool manager with one pool per kind (poolCount each), alive from now on.
    void AddPools(const std::vector<std::pair<std::string, int>>& kinds) {
        engine::Node* manager = world.CreateNode("Pools");
        manager->SetActive(false);
        manager->AddComponent<PoolManager>();
        for (const auto& [kind, count] : kinds) world.CreateNode(kind + "Pool", manager)->AddComponent<Pool>(&T(kind), count);
        manager->SetActive(true);
        pools = PoolManager::Instance();
    }
    Fighter* FromPool(const std::string& kind, engine::Vec3 at, engine::Vec3 direction) {
        IPoolObject* prefab = world.Prototype(T(kind)).GetComponent<IPoolObject>();
        IPoolObject* copy = pools->GetPoolObject(prefab, at, engine::LookRotation(direction), nullptr);
        return copy ? Ready(copy->SceneNode()->GetComponent<Fighter>(), direction) : nullptr;
    }

    void Step() { world.Step(kDt); }
    void RunSeconds(float seconds) { world.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    // Steps until done() holds, at most maxSeconds; true if it did.
    template <class Done>
    bool RunUntil(Done done, float maxSeconds = 10.f) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    static engine::Animator& AnimatorOf(Fighter* f) { return *f->GetNode()->GetComponent<engine::Animator>(); }
    int Money() const { return money->GetResourceCount(ResourceType::Money); }

    static inline const engine::Vec3 kCameraAt{6.f, 10.f, -10.f};

    std::unique_ptr<engine::content::ContentStore> content;
    CoreConfig coreConfig;
    engine::World world;
    GameManager* gm = nullptr;
    EffectsManager* effects = nullptr;
    ResourceManager* money = nullptr;
    LevelManager* levelManager = nullptr;
    LevelController* level = nullptr;
    PoolManager* pools = nullptr;
};

}  // namespace fighttest
