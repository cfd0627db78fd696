#pragma once
// Cars from the field fixtures (tests/field/fixtures/templates/cars and configs/car_parts), laid out the
// way a content author does: a car template carrying the car-wide parts, one skin template per merge
// level (body, spawner with its activator and spawn point, hit points, hood and driving triggers, and
// in the complete set death money and a merge-effect marker), one merge effect per level, and small
// fields of columns and cells to stand them in. The game manager carries the core config, the effects
// manager, the money and a level whose phase the tests switch.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "battle/hp/base_hp_component.hpp"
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
#include "core/util/pool_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/contents/merge_effect_transform.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/column.hpp"
#include "field/merge/car_merge_component.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_crash/car_hood_trigger.hpp"
#include "run/car_move/car_driving_trigger.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/car_move/car_only_z_move_object.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "run/spawners/spawner_timer_visual_component.hpp"
#include "tests/field/fixtures/fixture_content.hpp"

namespace carstest {

using namespace Quarrix;
using namespace Quarrix::Roadsiege;

// A merge effect that counts its starts.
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

// The authored car sets: six merge levels each, on skins with every part or without one of them.
// WithSpawnerConfig: the complete skins, each spawner carrying its level's config in the template (a
// threshold before the first fighter of timerToFirstSpawn); without it the first fighter waits the
// default 5 s.
enum class CarSet { Complete, WithoutDeathMoney, WithoutMergeMarker, WithSpawnerConfig };

class CarFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;
    static constexpr int kMaxLevels = 6;
    // The scale of a skin's merge-effect marker, as the skins author it.
    static inline const engine::Vec3 kMarkerScale{2.f, 2.f, 2.f};
    // Where a skin's z-only follower sits, relative to the skin, as the skins author it.
    static inline const engine::Vec3 kShadowOffset{0.2f, 0.05f, -0.4f};

    // levelCount: how many of the set's levels the merge list offers (the highest is the top level).
    explicit CarFixture(int levelCount = kMaxLevels, CarSet carSet = CarSet::Complete) {
        const std::string set = carSet == CarSet::Complete             ? "configs/cars"
                                : carSet == CarSet::WithoutDeathMoney  ? "configs/cars_without_death_money"
                                : carSet == CarSet::WithoutMergeMarker ? "configs/cars_without_merge_marker"
                                                                       : "configs/cars_with_spawner_config";
        for (int k = 0; k < kMaxLevels; ++k) {
            const std::string n = std::to_string(k);
            hp.Add(fixtures::RecordAt<HpConfig>("configs/car_parts#hp" + n));
            spawner.emplace_back(std::make_unique<fixtures::RecordEdit<FighterSpawnerConfig>>("configs/car_parts#spawner" + n));
            levels.Add(fixtures::RecordAt<MergeConfig>(set + "#level" + n));
            skins.Add(*levels[static_cast<std::size_t>(k)].mergeVisualCar);
            effects.Add(*levels[static_cast<std::size_t>(k)].mergeEffect);
        }
        // The set's merge list, cut to the levels this test offers: the one part of the records a test changes.
        coreMerge = fixtures::RecordAt<CoreMergeConfig>(set + "#merge");
        coreMerge.mergeConfigs.resize(static_cast<std::size_t>(levelCount));
        coreConfig.coreMergeConfig = &coreMerge;
        BuildGame();
    }

    void BuildGame() {
        engine::Node* game = world.Instantiate(fixtures::TemplateAt("templates/cars/game"));
        gm = game->GetComponent<GameManager>();
        gm->coreConfig = &coreConfig;
        money = game->GetComponent<ResourceManager>();
        levelManager = game->GetComponent<LevelManager>();
        // Without levels the game manager registers itself and starts nothing: the tests make the cars.
        engine::LogCapture quiet;
        game->SetActive(true);
        gm->SetEnabled(false);

        level = world.Instantiate(fixtures::TemplateAt("templates/cars/level"))->GetComponent<LevelController>();
        levelManager->SetCurrentLevel(level);
    }

    void StartFight() { EventManager::TriggerEvent(FightEvents::StartFight); }

    // columns x cells, columns 3 units apart along x, cells 2 units apart along z; each cell shows its
    // car's spawn timer on a surface. With withEnemySide each column also carries the enemy side of its
    // battle and both sides' fighter lists (players walk +z, enemies -z). furnish may add authored
    // contents to cells, and furnishRoot parts to the field's root, before the field comes alive.
    using Furnish = std::function<void(engine::Node& cell, int column, int index)>;
    using FurnishRoot = std::function<void(engine::Node& root)>;
    void BuildField(int columnCount, int cellCount, bool withEnemySide = false, Furnish furnish = {}, FurnishRoot furnishRoot = {}) {
        // The parts come from the fixture's templates; an inactive holder keeps them asleep until
        // the whole field is there, as if it had been one template.
        engine::Node* holder = world.CreateNode("FieldHolder");
        holder->SetActive(false);
        engine::Node* field = world.Instantiate(fixtures::TemplateAt("templates/cars/field"), holder);
        if (furnishRoot) furnishRoot(*field);
        const engine::Template& columnTemplate = fixtures::TemplateAt(withEnemySide ? "templates/cars/column_with_enemy_side" : "templates/cars/column");
        const engine::Template& cellTemplate = fixtures::TemplateAt("templates/cars/cell");
        for (int c = 0; c < columnCount; ++c) {
            engine::Node* column = world.Instantiate(columnTemplate, field);
            column->SetName("Column" + std::to_string(c));
            column->SetLocalPosition(engine::Vec3(3.f * static_cast<float>(c), 0.f, 0.f));
            for (int j = 0; j < cellCount; ++j) {
                engine::Node* cell = world.Instantiate(cellTemplate, column);
                cell->SetName("Cell" + std::to_string(j));
                cell->SetLocalPosition(engine::Vec3(0.f, 0.f, 2.f * static_cast<float>(j)));
                if (furnish) furnish(*cell, c, j);
            }
        }
        holder->SetActive(true);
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

    // The fixture content and the event log outlive the world: nodes remember their templates.
    fixtures::ItemList<HpConfig> hp;
    // The records a test may tune for itself (given back their loaded values afterwards).
    struct SpawnerEdits {
        std::vector<std::unique_ptr<fixtures::RecordEdit<FighterSpawnerConfig>>> edits;
        void emplace_back(std::unique_ptr<fixtures::RecordEdit<FighterSpawnerConfig>> e) { edits.push_back(std::move(e)); }
        FighterSpawnerConfig& operator[](std::size_t i) const { return **edits.at(i); }
    } spawner;
    fixtures::ItemList<MergeConfig> levels;
    fixtures::ItemList<engine::Template> skins;
    fixtures::ItemList<engine::Template> effects;
    const CarMoveConfig& move = fixtures::RecordAt<CarMoveConfig>("configs/car_parts#move");
    fixtures::RecordEdit<CarMoveToCellConfig> toCellEdit{"configs/car_parts#toCell"};
    CarMoveToCellConfig& toCell = *toCellEdit;
    const engine::Template& carTemplate = fixtures::TemplateAt("templates/cars/car");
    const engine::Template& pawnTemplate = fixtures::TemplateAt("templates/cars/pawn");
    CoreMergeConfig coreMerge;
    CoreConfig coreConfig;
    EventLog events;
    engine::World world;

    GameManager* gm = nullptr;
    ResourceManager* money = nullptr;
    LevelManager* levelManager = nullptr;
    LevelController* level = nullptr;
    std::vector<Column*> columns;
};

}  // namespace carstest
