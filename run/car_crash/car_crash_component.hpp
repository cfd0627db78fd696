#pragma once
// Wrecks a dead car: shows its explosion and removes the skin node after hideTimeAfterCrash seconds.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

struct CarCrashConfig;
class CarExplosionEffectTransform;

class CarCrashComponent : public engine::Component {
public:
    float hideTimeAfterCrash = 3.f;  // seconds from the crash to the removal of the skin

    const CarCrashConfig* CrashConfig() const { return crashConfig; }
    bool IsCrashed() const { return isCrashed; }

    void InitConfig(const CarCrashConfig& carCrashConfig);
    void CrashCar();

protected:
    void Awake() override;

private:
    const CarCrashConfig* crashConfig = nullptr;
    engine::Ref<CarExplosionEffectTransform> explosionEffectTransform;
    bool isCrashed = false;
};

}  // namespace Quarrix::Roadsiege
