#include "field/merge/car_merge_component.hpp"

#include <cmath>

#include "config/merge_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "core/util/effects_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/car_skin_controller.hpp"
#include "field/contents/merge_effect_transform.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "engine/reflect/registry.hpp"
#include "run/car_move/car_move_object.hpp"

namespace Quarrix::Roadsiege {

void CarMergeComponent::Awake() { AwakeInit(); }

void CarMergeComponent::Start() { StartInit(); }

void CarMergeComponent::AwakeInit() {
    initComponent.AwakeInit([this] {
        skinController = GetNode()->GetComponentInChildren<CarSkinController>(true);
        // A missing skin controller still counts as a finished setup; the users of the reference
        // test it themselves.
        return true;
    });
}

void CarMergeComponent::StartInit() {
    initComponent.StartInit([this] {
        GameManager* game = GameManager::Instance();
        if (!game || !game->coreConfig) return false;  // tried again at the next guarded call
        coreMergeConfig = game->CoreConfig().CoreMergeConfig();
        return coreMergeConfig != nullptr;
    });
}

// -1 stands for a car without a config. Merge refuses it, which also keeps two such cars from
// matching each other.
int CarMergeComponent::MergeIndex() const { return config ? config->MergeIndex() : -1; }

bool CarMergeComponent::Merge(IMergable* secondMergeObject) {
    AwakeInit();
    StartInit();
    if (!secondMergeObject || secondMergeObject == this) return false;
    const int index = MergeIndex();
    if (index < 0 || secondMergeObject->MergeIndex() != index) return false;
    if (!coreMergeConfig) {
        engine::log::Error("CarMergeComponent on '" + GetNode()->Name() + "': no CoreMergeConfig in the game manager's CoreConfig; cars cannot merge");
        return false;
    }
    // Two cars of the highest level never merge.
    if (index >= coreMergeConfig->MergeConfigsCount() - 1) return false;

    // A merge may complete a tutorial step and announce a new car level: one write for both.
    const SaveLoadController::WriteBatch batch(GameManager::SaveLoad());
    if (mergeComplete.HasHandlers()) mergeComplete.Raise();
    secondMergeObject->SeconObjectMergeAction();
    // Gone at the end of the frame: the rest of the drop may still read this car's worth.
    GetWorld().Destroy(GetNode());
    return true;
}

void CarMergeComponent::SeconObjectMergeAction() {
    AwakeInit();
    StartInit();
    const ::MergeConfig* next = coreMergeConfig ? coreMergeConfig->MergeConfigAt(MergeIndex() + 1) : nullptr;
    if (!next) {
        engine::log::Error("CarMergeComponent on '" + GetNode()->Name() + "': no merge level " + std::to_string(MergeIndex() + 1) +
                           " in CoreMergeConfig.mergeConfigs; the car stays at its level");
        return;
    }
    config = next;
    CarSkinController* controller = skinController.Get();
    if (controller) controller->UpdateSkinAfterMerge(config);

    CarSkin* skin = controller ? controller->ActiveCarSkin() : nullptr;
    PlayerColumnFighterSpawner* spawner = skin ? skin->Spawner() : nullptr;
    // Outside the fight, or with no enemies left to come, the activator keeps itself off; a car still
    // swooping into its cell switches it on when it gets there.
    Roadsiege::CarMoveComponent* mover = skin ? skin->CarMoveComponent() : nullptr;
    if (SpawnerActivator* activator = spawner ? spawner->SpawnerActivator() : nullptr; activator && !(mover && mover->IsMovingToCell()))
        activator->SetIsActiveSpawner(true);

    EventManager::TriggerEvent(MergeEvents::MergeCar, config->MergeIndex());
    SpawnMergeEffect();
    if (const Roadsiege::CarMoveObject* body = mover ? mover->CarMoveObject() : nullptr)
        StartRoutine(PunchBody(engine::Ref<engine::Node>(body->GetNode()), body->GetNode()->LocalScale()));
}

// The merged car's body swells and settles back, a little past its size and home, in 0.4 s of game
// time: the merge is felt on the car it made, as well as seen in its burst.
engine::Routine CarMergeComponent::PunchBody(engine::Ref<engine::Node> body, engine::Vec3 rest) {
    constexpr float kTime = 0.4f, kSwell = 0.32f;
    for (float t = 0.f; t < kTime; t += GetWorld().time.deltaTime) {
        engine::Node* n = body.Get();
        if (!n) co_return;
        const float u = t / kTime;
        n->SetLocalScale(rest * (1.f + kSwell * std::sin(u * 3.14159265f * 1.5f) * std::pow(1.f - u, 1.5f)));
        co_await engine::WaitFrame{};
    }
    if (engine::Node* n = body.Get()) n->SetLocalScale(rest);
}

void CarMergeComponent::CreateMergeObject(const ::MergeConfig* newConfig) {
    AwakeInit();
    if (!newConfig) {
        engine::log::Error("CarMergeComponent on '" + GetNode()->Name() + "': CreateMergeObject without a merge config; the car keeps its level");
        return;
    }
    config = newConfig;
    CarSkinController* controller = skinController.Get();
    // The config is stored before this return, so a car without a skin controller still has its
    // level.
    if (!controller) return;
    controller->UpdateSkin(config);
    CarSkin* skin = controller->ActiveCarSkin();
    // Done after UpdateSkin because the rotation goes to the mover of the skin that is now active.
    if (Roadsiege::CarMoveComponent* mover = skin ? skin->CarMoveComponent() : nullptr) mover->SetCarRotation(config->RotationYAfterSpawn());
}

void CarMergeComponent::SpawnMergeEffect() {
    // These defaults serve a skin without a marker: the effect then appears at the car's own
    // position with scale 1.
    engine::Vec3 position = GetNode()->Position();
    engine::Quat rotation(1.f, 0.f, 0.f, 0.f);
    engine::Vec3 scale(1.f);
    CarSkinController* controller = skinController.Get();
    CarSkin* skin = controller ? controller->ActiveCarSkin() : nullptr;
    if (Roadsiege::MergeEffectTransform* marker = skin ? skin->MergeEffectTransform() : nullptr) {
        const engine::Node* at = marker->GetNode();
        position = at->Position();
        rotation = at->Rotation();
        // Only the marker's local scale is taken, so scaling on the nodes above it does not change
        // the effect's size.
        scale = at->LocalScale();
    }
    GameManager* game = GameManager::Instance();
    EffectsManager* effects = game ? game->EffectsManager() : nullptr;
    if (!effects || !config) return;
    // The effect of the level just reached, left in the world rather than on the car.
    effects->InstanceEffectWithPool(config->MergeEffect(), position, rotation, scale, nullptr);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarMergeComponent> kCarMergeComponentType{"CarMergeComponent", [](auto& t) {
    // Lets content give a car its starting level; the skin controller and the merge table are
    // looked up at run time.
    t.Field("config", &Quarrix::Roadsiege::CarMergeComponent::config);
}};
}  // namespace
