#pragma once
// Cars built in code the way a content author lays them out: a car template carrying the car-wide
// parts, one skin template per merge level (body, spawner with its activator and spawn point, hit
// points, hood and driving triggers, and optionally death money and a merge-effect marker), one merge
// effect per level, and a small field of columns and cells to stand them in. The game manager carries
// the core config, the effects manager, the money and a level whose phase the tests switch.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "battle/money/death_money_reward_component.hpp"
#include "config/car_config.hpp"
#include "config/car_crash_config.hpp"
#include "config/car_move_config.hpp"
#include "config/core_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "config/hp_config.hpp"
#include "config/merge_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/util/base_effect.hpp"
#include "core/util/effects_manager.hpp"
#include "core/util/pool.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/contents/merge_effect_transform.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/coloring_surface.hpp"
#include "battle/column/column_fighters.hpp"
#include <functional>
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/merge/car_merge_component.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_crash/car_hood_trigger.hpp"
#include "run/car_move/car_driving_trigger.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/car_move/car_only_z_move_object.hpp"
#include "engine/physics/collider.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "run/spawners/spawner_timer_visual_component.hpp"

namespace carstest {

using namespace Quarrix;
using namespace Quarrix::Roadsiege;

// The least fighter a car's spawner can make: it only remembers where it was sent.
class Pawn : public BaseColumnFighter {
public:
    void GoToAttack(engine::Vec3 direction) override {
        sentTo = direction;
        ++sentOff;
    }
    float Hp() const override { return hp; }
    void SetHp(float value) override { hp = value; }
    void EndFighting() override { ended = true; }
    void MultipleSpeed(float m) override { multiplier = m; }
    engine::Vec3 sentTo{0.f};
    int sentOff = 0;
    float hp = 1.f;
    float multiplier = 1.f;
    bool ended = false;
};

// A merge effect that counts its starts.
class MergeSpark : public BaseEffect {
public:
    void StartEffect() override { ++starts; }
    int starts = 0;
};

// Listens to the bus for the events a car raises, with what it sees at the moment of the raise.
struct EventLog {
    std::vector<int> mergeCar;
    std::vector<int> startLastDriving;
    int explosions = 0;
    // When set, the worth this cost component holds as "MergeCar" is raised.
    engine::Ref<CellContentCostComponent> watchedCost;
    std::vector<int> worthSeenOnMerge;

    void OnMergeCar(int index) {
        mergeCar.push_back(index);
        if (CellContentCostComponent* c = watchedCost.Get()) worthSeenOnMerge.push_back(c->CellContentCost());
    }
    void OnStartLastDriving(int index) { startLastDriving.push_back(index); }
    void OnExplosion() { ++explosions; }

    EventLog() {
        EventManager::StartListening(MergeEvents::MergeCar, this, &EventLog::OnMergeCar);
        EventManager::StartListening(FightEvents::CarStartLastDriving, this, &EventLog::OnStartLastDriving);
        EventManager::StartListening(FightEvents::CarExplosion, this, &EventLog::OnExplosion);
    }
    ~EventLog() {
        EventManager::StopListening(MergeEvents::MergeCar, this, &EventLog::OnMergeCar);
        EventManager::StopListening(FightEvents::CarStartLastDriving, this, &EventLog::OnStartLastDriving);
        EventManager::StopListening(FightEvents::CarExplosion, this, &EventLog::OnExplosion);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
};

// How the skin of one level is authored.
struct SkinSpec {
    bool mergeMarker = true;
    bool deathMoney = true;
    // The spawner carries its level's config in the template (a threshold before the first fighter
    // of timerToFirstSpawn); without it the first fighter waits the default 5 s.
    bool spawnerConfigInTemplate = false;
};

class CarFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;
    static constexpr int kMaxLevels = 6;
    // Where a skin's merge-effect marker sits, relative to the skin.
    static inline const engine::Vec3 kMarkerOffset{0.f, 1.5f, 0.25f};
    static inline const engine::Vec3 kMarkerScale{2.f, 2.f, 2.f};
    static inline const engine::Vec3 kMarkerEuler{0.f, 0.f, 20.f};
    // Where a skin's z-only follower sits, relative to the skin.
    static inline const engine::Vec3 kShadowOffset{0.2f, 0.05f, -0.4f};

    explicit CarFixture(int levelCount = kMaxLevels, std::array<SkinSpec, kMaxLevels> specs = {}) : skinSpecs(specs) {
        move.moveSpeed = 7.f;
        toCell.moveToCellSpeed = 0.5f;
        toCell.moveToCellPath = {engine::Vec3(0.f, 0.f, -3.f), engine::Vec3(0.5f, 0.f, -1.f)};
        for (int k = 0; k < kMaxLevels; ++k) {
            hp[k].startHp = 10.f * static_cast<float>(k + 1);
            spawner[k].timeSpawnInterval = 4.f + static_cast<float>(k);
            spawner[k].rowFighterPrefab = &pawnTemplate;
            carConfig[k].hpConfig = &hp[k];
            carConfig[k].moveConfig = &move;
            carConfig[k].carMoveToCellConfig = &toCell;
            carConfig[k].carCrashConfig = &crash;
            effects.emplace_back("MergeEffect" + std::to_string(k), [](engine::Node& root) { root.AddComponent<MergeSpark>(); });
            skins.emplace_back("Skin" + std::to_string(k), [this, k](engine::Node& root) { BuildSkin(root, k); });
            levels[k].mergeIndex = k;
            levels[k].mergeVisualCar = &skins.back();
            levels[k].spawnerConfig = &spawner[k];
            levels[k].rotationYAfterSpawn = 15.f * static_cast<float>(k);
            levels[k].mergeEffect = &effects.back();
        }
        for (int k = 0; k < levelCount; ++k) coreMerge.mergeConfigs.push_back(&levels[k]);
        coreMerge.cellContentPrefab = &carTemplate;
        coreConfig.coreMergeConfig = &coreMerge;
        BuildGame();
    }

    void BuildSkin(engine::Node& root, int k) const {
        engine::World& w = root.GetWorld();
        root.AddComponent<CarSkin>()->carConfig = &carConfig[k];
        root.AddComponent<CarMoveComponent>();
        root.AddComponent<CarCrashComponent>();
        w.CreateNode("Body", &root)->AddComponent<CarMoveObject>();
        engine::Node* spawnerNode = w.CreateNode("Spawner", &root);
        spawnerNode->AddComponent<SpawnerActivator>();
        auto* spawnerPart = spawnerNode->AddComponent<PlayerColumnFighterSpawner>();
        if (skinSpecs[static_cast<std::size_t>(k)].spawnerConfigInTemplate) spawnerPart->config = &spawner[k];
        spawnerNode->AddComponent<SpawnerTimerVisualComponent>();
        w.CreateNode("SpawnPoint", spawnerNode)->AddComponent<::SpawnTransform>();
        w.CreateNode("Hp", &root)->AddComponent<BaseHpComponent>();
        engine::Node* shadow = w.CreateNode("Shadow", &root);
        shadow->SetLocalPosition(kShadowOffset);
        shadow->AddComponent<CarOnlyZMoveObject>();
        w.CreateNode("Hood", &root)->AddComponent<CarHoodTrigger>();
        engine::Node* driving = w.CreateNode("Driving", &root);
        driving->AddComponent<CarDrivingTrigger>();
        driving->AddComponent<engine::BoxCollider>(engine::Vec3(1.f, 1.f, 1.5f), engine::Vec3(0.f), true);
        const SkinSpec& spec = skinSpecs[static_cast<std::size_t>(k)];
        if (spec.deathMoney) w.CreateNode("Money", &root)->AddComponent<DeathMoneyRewardComponent>()->isVisualEffect = false;
        if (spec.mergeMarker) {
            engine::Node* marker = w.CreateNode("MergeFx", &root);
            marker->SetLocalPosition(kMarkerOffset);
            marker->SetLocalEulerAngles(kMarkerEuler);
            marker->SetLocalScale(kMarkerScale);
            marker->AddComponent<MergeEffectTransform>();
        }
    }

    static void BuildCar(engine::Node& root) {
        root.AddComponent<CarCellContent>();
        root.AddComponent<Car>();
        root.AddComponent<CarDragComponent>();
        root.AddComponent<CarMergeComponent>();
        root.AddComponent<CarSkinController>();
        root.AddComponent<CellContentCostComponent>();
    }

    void BuildGame() {
        engine::Node* game = world.CreateNode("Game");
        game->SetActive(false);
        gm = game->AddComponent<GameManager>();
        gm->coreConfig = &coreConfig;
        gm->effectsManager = game->AddComponent<EffectsManager>();
        money = game->AddComponent<ResourceManager>();
        gm->resourceManager = money;
        levelManager = game->AddComponent<LevelManager>();
        gm->levelManager = levelManager;
        // Without levels the game manager registers itself and starts nothing: the tests make the cars.
        engine::LogCapture quiet;
        game->SetActive(true);
        gm->SetEnabled(false);

        level = world.CreateNode("Level")->AddComponent<LevelController>();
        levelManager->SetCurrentLevel(level);
    }

    void StartFight() { EventManager::TriggerEvent(FightEvents::StartFight); }

    // columns x cells, columns 3 units apart along x, cells 2 units apart along z; each cell shows its
    // car's spawn timer on a surface. With withEnemySide each column also carries the enemy side of its
    // battle and both sides' fighter lists (players walk +z, enemies -z). furnish may add authored
    // contents to cells, and furnishRoot parts to the field's root, as the template is built.
    using Furnish = std::function<void(engine::Node& cell, int column, int index)>;
    using FurnishRoot = std::function<void(engine::Node& root)>;
    void BuildField(int columnCount, int cellCount, bool withEnemySide = false, Furnish furnish = {}, FurnishRoot furnishRoot = {}) {
        fieldTemplate = std::make_unique<engine::Template>("Field", [columnCount, cellCount, withEnemySide, furnish, furnishRoot](engine::Node& root) {
            engine::World& w = root.GetWorld();
            if (furnishRoot) furnishRoot(root);
            for (int c = 0; c < columnCount; ++c) {
                engine::Node* column = w.CreateNode("Column" + std::to_string(c), &root);
                column->SetLocalPosition(engine::Vec3(3.f * static_cast<float>(c), 0.f, 0.f));
                column->AddComponent<Column>();
                auto* players = column->AddComponent<PlayerColumnFightersManager>();
                if (withEnemySide) {
                    auto* enemies = column->AddComponent<EnemyColumnSpawnersManager>();
                    engine::Node* playerList = w.CreateNode("PlayerFighters", column);
                    players->playerFighters = playerList->AddComponent<ColumnFighters>();
                    players->playerFighters->attackMoveDirection = playerList;
                    engine::Node* enemyList = w.CreateNode("EnemyFighters", column);
                    enemyList->SetLocalEulerAngles(engine::Vec3(0.f, 180.f, 0.f));
                    enemies->enemyFighters = enemyList->AddComponent<ColumnFighters>();
                    enemies->enemyFighters->attackMoveDirection = enemyList;
                }
                for (int j = 0; j < cellCount; ++j) {
                    engine::Node* cell = w.CreateNode("Cell" + std::to_string(j), column);
                    cell->SetLocalPosition(engine::Vec3(0.f, 0.f, 2.f * static_cast<float>(j)));
                    cell->AddComponent<Cell>();
                    auto* coloring = cell->AddComponent<CellColoringComponent>();
                    cell->AddComponent<CellDragComponent>();
                    w.CreateNode("Anchor", cell)->AddComponent<::CellContentTransform>();
                    coloring->spawnTimerSurface = w.CreateNode("SpawnTimerSurface", cell)->AddComponent<ColoringSurface>();
                    if (furnish) furnish(*cell, c, j);
                }
            }
        });
        engine::Node* field = world.Instantiate(*fieldTemplate);
        columns.clear();
        for (std::size_t c = 0; c < field->ChildCount(); ++c) {
            Column* column = field->Child(c)->GetComponent<Column>();
            if (!column) continue;
            column->StartInit();
            columns.push_back(column);
        }
    }

    Cell* CellAt(int column, int index) const { return columns[static_cast<std::size_t>(column)]->GetCell(index); }
    PlayerColumnFightersManager* FightersOf(int column) const { return columns[static_cast<std::size_t>(column)]->PlayerColumnFightersManager(); }

    // A car made from the car template at a level, with a worth, and placed into a cell if one is given.
    CarMergeComponent* MakeCar(int levelIndex, int worth = 100, Cell* cell = nullptr) {
        engine::Node* node = world.Instantiate(carTemplate);
        auto* merge = node->GetComponent<CarMergeComponent>();
        merge->CreateMergeObject(&levels[levelIndex]);
        node->GetComponent<CellContentCostComponent>()->SetCellContentCost(worth);
        if (cell) cell->SetCellContent(node->GetComponent<BaseCellContent>());
        return merge;
    }

    static CarSkin* SkinOf(const engine::Component* carPart) {
        return carPart->GetNode()->GetComponent<CarSkinController>()->ActiveCarSkin();
    }
    static engine::Node* BodyOf(CarSkin* skin) { return skin->CarMoveComponent()->CarMoveObject()->GetNode(); }
    // Skin nodes below the car node that are not yet scheduled for destruction.
    static int LiveSkinCount(const engine::Node* carNode) {
        int n = 0;
        for (std::size_t i = 0; i < carNode->ChildCount(); ++i)
            if (carNode->Child(i)->GetComponent<CarSkin>() && !carNode->Child(i)->IsDestroyed()) ++n;
        return n;
    }
    static float Yaw(const engine::Node* n) { return engine::EulerFromQuat(n->Rotation()).y; }

    void RunSeconds(float seconds) { world.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }

    // Records, templates and the event log outlive the world: nodes remember their templates.
    std::array<SkinSpec, kMaxLevels> skinSpecs;
    std::array<HpConfig, kMaxLevels> hp;
    std::array<FighterSpawnerConfig, kMaxLevels> spawner;
    std::array<CarConfig, kMaxLevels> carConfig;
    std::array<MergeConfig, kMaxLevels> levels;
    CarMoveConfig move;
    CarMoveToCellConfig toCell;
    CarCrashConfig crash;
    CoreMergeConfig coreMerge;
    CoreConfig coreConfig;
    std::deque<engine::Template> skins;
    std::deque<engine::Template> effects;
    engine::Template carTemplate{"Car", BuildCar};
    engine::Template pawnTemplate{"Pawn", [](engine::Node& root) { root.AddComponent<Pawn>()->isPlayer = true; }};
    std::unique_ptr<engine::Template> fieldTemplate;
    std::deque<engine::Template> managers;
    EventLog events;
    engine::World world;

    GameManager* gm = nullptr;
    ResourceManager* money = nullptr;
    LevelManager* levelManager = nullptr;
    LevelController* level = nullptr;
    std::vector<Column*> columns;
};

}  // namespace carstest
