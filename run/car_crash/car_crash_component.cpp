/*
 * Runs a car's crash as a single pass guarded by isCrashed. Awake collects the loose parts, the
 * explosion marker and the delayed-call component, and Start shows the intact model and readies
 * the parts. CrashCar then swaps the models, shows the explosion, flings the parts and schedules
 * the removal. It may run before Start, so the steps it shares with Start are written to work in
 * either order.
 */
#include "run/car_crash/car_crash_component.hpp"

#include "config/car_crash_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/util/effects_manager.hpp"
#include "core/util/pending_action_component.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "run/car_crash/car_crash_part.hpp"
#include "run/car_crash/car_explosion_effect_transform.hpp"

namespace Quarrix::Roadsiege {
namespace {
EffectsManager* GameEffects() {
    GameManager* game = GameManager::Instance();
    return game ? game->EffectsManager() : nullptr;
}
}  // namespace

void CarCrashComponent::Awake() {
    engine::Node* node = GetNode();
    crashParts.clear();
    for (CarCrashPart* part : node->GetComponentsInChildren<CarCrashPart>(true)) crashParts.emplace_back(part);
    explosionEffectTransform = node->GetComponentInChildren<CarExplosionEffectTransform>();
    pendingActionComponent = node->GetComponent<PendingActionComponent>();
    // Parts are prepared from here too, so their body and collider are looked up without waiting
    // for each part's own Awake.
    for (const auto& part : crashParts)
        if (CarCrashPart* p = part.Get()) p->AwakeInit();
}

void CarCrashComponent::Start() {
    effectsManager = GameEffects();
    // The intact model shows unless the crash came first (a car that dies in its first frame).
    if (!isCrashed) ChangeCarMesh(false);
    // After a crash in the first frame the parts have already had StartInit from CrashCar. A
    // repeat that took effect would make the flung parts kinematic again.
    for (const auto& part : crashParts)
        if (CarCrashPart* p = part.Get()) p->StartInit();
}

// Keeps the address and makes no copy, so the config must outlive this component. Without a config
// the car still crashes, but shows no explosion.
void CarCrashComponent::InitConfig(const CarCrashConfig& carCrashConfig) { crashConfig = &carCrashConfig; }

void CarCrashComponent::ChangeCarMesh(bool isCrash) {
    engine::Node* intact = combinedCar.Get();
    engine::Node* crashed = crashedCar.Get();
    // With one model missing nothing is switched, so a car without a crashed model keeps its
    // intact one visible.
    if (!intact || !crashed) return;
    intact->SetActive(!isCrash);
    crashed->SetActive(isCrash);
}

void CarCrashComponent::CrashCar() {
    // A car dies once; its death handling runs once (its hit points report death once).
    if (isCrashed) return;
    // Set before any other step, so a nested call returns at once and a later Start does not bring
    // the intact model back.
    isCrashed = true;
    ChangeCarMesh(true);
    SpawnExplosionEffect();
    for (const auto& part : crashParts)
        if (CarCrashPart* p = part.Get()) {
            p->StartInit();  // a part that has not had its first frame rides along correctly first
            p->Destroy();
        }
    // The callback holds a Ref and looks it up when it fires, so a car already gone by then is
    // skipped. Without the delayed-call component no removal is scheduled here.
    if (PendingActionComponent* pending = pendingActionComponent.Get())
        pending->CallPendingFunc([self = engine::Ref<CarCrashComponent>(this)] {
            if (CarCrashComponent* c = self.Get()) c->DelayHide();
        }, hideTimeAfterCrash);
}

void CarCrashComponent::SpawnExplosionEffect() {
    // A crash before Start finds effectsManager still unset, so it is fetched here as well.
    if (!effectsManager) effectsManager = GameEffects();
    EffectsManager* effects = effectsManager.Get();
    if (!effects || !crashConfig || !crashConfig->CarExplosionEffect()) return;
    const engine::Quat identity(1.f, 0.f, 0.f, 0.f);
    // The marker supplies position and scale and is passed along as the node to follow; the
    // rotation is identity in both cases.
    if (CarExplosionEffectTransform* marker = explosionEffectTransform.Get()) {
        engine::Node* at = marker->GetNode();
        effects->InstanceEffectWithPool(crashConfig->CarExplosionEffect(), at->Position(), identity, at->LocalScale(), at);
    } else {
        effects->InstanceEffectWithPool(crashConfig->CarExplosionEffect(), GetNode()->Position(), identity, engine::Vec3(1.f), nullptr);
    }
}

void CarCrashComponent::DelayHide() { GetWorld().Destroy(GetNode()); }

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarCrashComponent> kCarCrashComponentType{"CarCrashComponent", [](auto& t) {
    t.Field("hideTimeAfterCrash", &Quarrix::Roadsiege::CarCrashComponent::hideTimeAfterCrash).Range(0, 60)
        .Field("combinedCar", &Quarrix::Roadsiege::CarCrashComponent::combinedCar)
        .Field("crashedCar", &Quarrix::Roadsiege::CarCrashComponent::crashedCar);
    t.template Requires<Quarrix::PendingActionComponent>();
}};
}  // namespace
