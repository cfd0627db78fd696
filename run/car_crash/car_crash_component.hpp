#pragma once
// Wrecks a dead car: the intact model gives way to the crashed one, the explosion is shown (at its
// marker, and moving with it, or free at the skin), the loose parts fly, and with a delayed-call
// component on the skin node the skin is removed hideTimeAfterCrash seconds later.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix {
class EffectsManager;
class PendingActionComponent;
}  // namespace Quarrix

namespace Quarrix::Roadsiege {

struct CarCrashConfig;
class CarCrashPart;
class CarExplosionEffectTransform;

class CarCrashComponent : public engine::Component {
public:
    float hideTimeAfterCrash = 3.f;            // authored
    engine::Ref<engine::Node> combinedCar;     // authored: the intact model
    engine::Ref<engine::Node> crashedCar;      // authored: the crashed model, authored inactive

    const CarCrashConfig* CrashConfig() const { return crashConfig; }
    bool IsCrashed() const { return isCrashed; }
    const std::vector<engine::Ref<CarCrashPart>>& CrashParts() const { return crashParts; }

    void InitConfig(const CarCrashConfig& carCrashConfig);
    void CrashCar();
    // Shows the crashed model (true) or the intact one (false); needs both.
    void ChangeCarMesh(bool isCrash);
    void SpawnExplosionEffect();
    // Removes the skin node, the wreck and its flung parts with it.
    void DelayHide();

protected:
    void Awake() override;
    void Start() override;

private:
    const CarCrashConfig* crashConfig = nullptr;
    engine::Ref<CarExplosionEffectTransform> explosionEffectTransform;
    std::vector<engine::Ref<CarCrashPart>> crashParts;
    engine::Ref<EffectsManager> effectsManager;
    engine::Ref<PendingActionComponent> pendingActionComponent;
    bool isCrashed = false;
};

}  // namespace Quarrix::Roadsiege
