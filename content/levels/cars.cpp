/*
 * Builds the car content in code: shared config records, one paint and one skin template per
 * level, and the merge list that links them. The records refer to each other by address inside
 * CarContent, so that object must stay in place and outlive whatever uses them. The car template
 * carries behaviour only, while the skin templates supply the body, the fighter spawner and the
 * merge effect point.
 */
#include "content/levels/cars.hpp"

#include <string>

#include "battle/hp/base_hp_component.hpp"
#include "content/looks/car_look.hpp"
#include "content/looks/ui_look.hpp"
#include "core/util/base_effect.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/contents/merge_effect_transform.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/drag/car_drag_component.hpp"
#include "field/merge/car_merge_component.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"

namespace roadsiege {
namespace {

// The root needs the BaseEffect because MergeConfig::mergeEffect expects one there.
void BuildMergeEffect(engine::Node& root) {
    root.AddComponent<Quarrix::BaseEffect>();
    auto* sparks = root.AddComponent<engine::ParticleSystem>();
    looks::StyleMergeSparkles(*sparks);
}

void BuildCar(engine::Node& car) {
    car.AddComponent<Quarrix::Roadsiege::CarCellContent>();
    car.AddComponent<Quarrix::Roadsiege::CarDragComponent>();
    car.AddComponent<Quarrix::Roadsiege::CarMergeComponent>();
    car.AddComponent<Quarrix::Roadsiege::CarSkinController>();
    car.AddComponent<Quarrix::Roadsiege::CellContentCostComponent>();
    car.AddComponent<Quarrix::Roadsiege::Car>();
}

// One body per level: a bigger and bolder car the higher the level.
void BuildSkin(engine::Node& skin, const Quarrix::Roadsiege::CarConfig& config, const std::shared_ptr<engine::Material>& paint, int level) {
    using namespace Quarrix::Roadsiege;
    engine::World& w = skin.GetWorld();
    // Keeps the address of the config, not a copy. The constructor passes the same record for each
    // level, so an edit to it changes all skins.
    skin.AddComponent<CarSkin>()->carConfig = &config;
    skin.AddComponent<CarMoveComponent>();
    skin.AddComponent<CarCrashComponent>();
    skin.AddComponent<BaseHpComponent>();

    engine::Node* body = w.CreateNode("Body", &skin);
    body->AddComponent<CarMoveObject>();
    body->AddComponent<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{paint});
    // Grows by a tenth per level: 0 gives 1.0, 1 gives 1.1. The spawner and effect point are
    // siblings of the body, so their offsets do not scale with it.
    body->SetLocalScale(engine::Vec3(1.f + 0.1f * static_cast<float>(level)));
    looks::AddCarLook(*body, level);

    engine::Node* spawner = w.CreateNode("Spawner", &skin);
    spawner->AddComponent<PlayerColumnFighterSpawner>();
    spawner->AddComponent<SpawnerActivator>();
    // A child of the spawner, one unit along its local z, so it moves and turns with the spawner.
    engine::Node* spawnPoint = w.CreateNode("SpawnPoint", spawner);
    spawnPoint->SetLocalPosition({0.f, 0.f, 1.f});
    spawnPoint->AddComponent<SpawnTransform>();

    engine::Node* effectPoint = w.CreateNode("MergeEffectPoint", &skin);
    effectPoint->SetLocalPosition({0.f, 0.5f, 0.f});
    effectPoint->AddComponent<MergeEffectTransform>();
}

}  // namespace

CarContent::CarContent() : mergeEffect("MergeEffect", BuildMergeEffect), carTemplate("Car", BuildCar) {
    // HpConfig starts at 0 hit points, so a value has to be set here; it holds for all levels,
    // since they share this record.
    hp.startHp = 100.f;
    car.hpConfig = &hp;
    car.moveConfig = &move;
    car.carMoveToCellConfig = &moveToCell;
    car.carCrashConfig = &crash;
    for (int i = 0; i < kLevels; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The paint is made before the skin template whose builder reads it, so the builder finds
        // it whenever it runs.
        bodyMaterials[index] = std::make_shared<engine::Material>(engine::Material{"CarPaint" + std::to_string(i), looks::CarPaint(i)});
        bodyMaterials[index]->gloss = 0.7f;
        // The level is captured by value, so each builder keeps its own after the loop ends.
        // Capturing this ties the builder to this very object: a copied or moved CarContent would
        // still have builders reading the old one.
        skins[index] = std::make_unique<engine::Template>("CarSkin" + std::to_string(i),
                                                          [this, i](engine::Node& root) { BuildSkin(root, car, bodyMaterials[static_cast<std::size_t>(i)], i); });
        // Index and list position both follow i, which is the rule CoreMergeConfig::Validate
        // checks.
        levels[index].mergeIndex = i;
        levels[index].mergeVisualCar = skins[index].get();
        levels[index].spawnerConfig = &spawner;
        levels[index].mergeEffect = &mergeEffect;
        // The list stores addresses of elements of levels, so these must not be relocated
        // afterwards.
        merge.mergeConfigs.push_back(&levels[index]);
    }
    merge.cellContentPrefab = &carTemplate;
}

}  // namespace roadsiege
