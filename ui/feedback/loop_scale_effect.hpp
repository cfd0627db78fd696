#pragma once
// Pulses its node's x and y scale around the rest scale (recorded once, when created) while
// animated; stopping snaps it back to rest at once.
#include "config/loop_scale_config.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class LoopScaleEffect : public engine::Component {
public:
    const LoopScaleConfig* scalePlatformConfig = nullptr;  // none: no pulse, the node stays at rest
    float timer = 0.f;
    engine::Vec3 defaultScale{1.f};
    bool isAnimated = false;
    bool isInit = false;

    bool IsAnimated() const { return isAnimated; }
    void SetIsAnimated(bool value);

protected:
    void Awake() override { RecordDefaultScale(); }
    void Update() override;

private:
    void RecordDefaultScale();
};
