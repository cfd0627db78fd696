#include "run/car_crash/car_crash_component.hpp"

#include "config/car_crash_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/util/effects_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "run/car_crash/car_explosion_effect_transform.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void CarCrashComponent::Awake() { explosionEffectTransform = GetNode()->GetComponentInChildren<CarExplosionEffectTransform>(); }

void CarCrashComponent::InitConfig(const CarCrashConfig& carCrashConfig) { crashConfig = &carCrashConfig; }

void CarCrashComponent::CrashCar() {
    if (isCrashed) return;
    isCrashed = true;
    GameManager* game = GameManager::Instance();
    EffectsManager* effects = game ? game->EffectsManager() : nullptr;
    if (effects && crashConfig && crashConfig->CarExplosionEffect()) {
        const engine::Node* at = explosionEffectTransform ? explosionEffectTransform->GetNode() : GetNode();
        effects->InstanceEffectWithPool(crashConfig->CarExplosionEffect(), at->Position(), at->Rotation(), engine::Vec3(1.f), nullptr);
    }
    GetWorld().Destroy(GetNode(), hideTimeAfterCrash);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarCrashComponent> kCarCrashComponentType{"CarCrashComponent", [](auto& t) {
    t.Field("hideTimeAfterCrash", &Quarrix::Roadsiege::CarCrashComponent::hideTimeAfterCrash);
}};
}  // namespace
