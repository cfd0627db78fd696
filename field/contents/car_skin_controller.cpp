/*
 * Builds a car's body for a merge level as a child of the car node and swaps it for the previous
 * one. Awake finds the car's cell content and adopts a skin already below the node; UpdateSkin
 * creates the next skin, connects it to the car and hands out the configs. UpdateSkinAfterMerge
 * wraps UpdateSkin: it reads the old body first, then carries its heading and unfinished swoop
 * over. Each new skin's spawner receives the cell content found in Awake, so Awake must run before
 * either update.
 */
#include "field/contents/car_skin_controller.hpp"

#include "config/merge_config.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_skin.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarSkinController::Awake() {
    engine::Node* node = GetNode();
    cellContent = node->GetComponent<BaseCellContent>();
    // A skin already in the template serves until the car is given its level.
    activeCarSkin = node->GetComponentInChildren<CarSkin>();
    // Only the car and the cell content are connected here; InitConfigs and SetConfig wait for
    // UpdateSkin, which is given the level's config.
    if (CarSkin* skin = activeCarSkin.Get()) {
        skin->SetCar(node->GetComponent<Roadsiege::Car>());
        if (PlayerColumnFighterSpawner* spawner = skin->Spawner()) spawner->InitCellContentComponent(cellContent.Get());
    }
}

void CarSkinController::UpdateSkin(const ::MergeConfig* config) {
    engine::Node* carNode = GetNode();
    if (!config || !config->MergeVisualCar()) {
        GetWorld().LogOnce(engine::LogLevel::Error, "CarSkinController on '" + carNode->Name() +
                           "': the merge config has no mergeVisualCar; the car keeps its skin");
        return;
    }
    engine::World& world = GetWorld();
    engine::Node* skinNode = world.Instantiate(*config->MergeVisualCar(), carNode);
    // Overrides any offset or turn authored on the template's root, so the skin sits exactly on
    // the car node.
    skinNode->SetLocalPosition(engine::Vec3(0.f));
    skinNode->SetLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));

    // The old skin lives on until the end of the frame and still hears its notifications.
    if (CarSkin* old = activeCarSkin.Get()) world.Destroy(old->GetNode());

    CarSkin* skin = skinNode->GetComponent<CarSkin>();
    activeCarSkin = skin;
    if (!skin) {
        GetWorld().LogOnce(engine::LogLevel::Error, "CarSkinController on '" + carNode->Name() + "': skin template '" + config->MergeVisualCar()->Name() +
                           "' has no CarSkin on its root");
        return;
    }
    PlayerColumnFighterSpawner* spawner = skin->Spawner();
    if (spawner) spawner->InitCellContentComponent(cellContent.Get());
    skin->SetCar(carNode->GetComponent<Roadsiege::Car>());
    // The skin passes on the records for mover, hit points and crash itself, while the spawner's
    // record comes from the merge config.
    skin->InitConfigs();
    if (spawner) spawner->SetConfig(config->SpawnerConfig());
}

void CarSkinController::UpdateSkinAfterMerge(const ::MergeConfig* config) {
    auto moverOf = [](CarSkin* skin) { return skin ? skin->CarMoveComponent() : nullptr; };
    auto bodyOf = [&](CarSkin* skin) -> engine::Node* {
        Roadsiege::CarMoveComponent* mover = moverOf(skin);
        Roadsiege::CarMoveObject* body = mover ? mover->CarMoveObject() : nullptr;
        return body ? body->GetNode() : nullptr;
    };
    CarSkin* oldSkin = activeCarSkin.Get();
    engine::Node* oldBody = bodyOf(oldSkin);
    const bool hadBody = oldBody != nullptr;
    const engine::Quat heading = hadBody ? oldBody->Rotation() : engine::Quat(1.f, 0.f, 0.f, 0.f);
    UpdateSkin(config);
    CarSkin* newSkin = activeCarSkin.Get();
    // UpdateSkin returns early without a usable config and leaves the active skin alone, so an
    // unchanged pointer means there is nothing to carry over.
    if (newSkin == oldSkin) return;
    if (hadBody)
        if (engine::Node* newBody = bodyOf(newSkin); newBody && newBody != oldBody) newBody->SetRotation(heading);
    // The old skin's mover would have ended the swoop (dragging back on, among other things); it
    // goes with its skin, so the new one finishes the swoop instead.
    Roadsiege::CarMoveComponent* oldMover = moverOf(oldSkin);
    Roadsiege::CarMoveComponent* newMover = moverOf(newSkin);
    // The old mover can still be read here because its skin's node is destroyed only at the end of
    // the frame.
    if (oldMover && newMover) newMover->TakeOverMoveToCell(*oldMover);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarSkinController> kCarSkinControllerType{"CarSkinController", [](auto& t) {
    t.template Requires<Quarrix::Roadsiege::BaseCellContent>();
}};
}  // namespace
