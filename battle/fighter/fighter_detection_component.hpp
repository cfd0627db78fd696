#pragma once
// A fighter's look ahead: one ray from this node along its forward axis, at most the configured
// length, that sees only layer "Fighter". Place the node clear in front of the fighter's own collider.
// A ray that starts inside another fighter's collider reports that one first: two fighters that stand
// in one place see each other rather than walk through each other.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/physics/layers.hpp"

class IFightable;
struct DetectorConfig;

namespace engine {
class Physics;
}

namespace Quarrix::Roadsiege {

class FighterDetectionComponent : public engine::Component {
public:
    const ::DetectorConfig* detectorConfig = nullptr;  // authored

    // The living fighter the ray meets first, or none (looking off, nothing hit, something on layer
    // "Fighter" that is no fighter, or a fighter with no hit points left).
    IFightable* Detection();
    void StartDetection() { isDetection = true; }
    void StopDetection() { isDetection = false; }
    bool IsDetection() const { return isDetection; }
    float DetectionDistance() const;

protected:
    void Awake() override;

private:
    bool isDetection = true;
    engine::LayerMaskBits mask = 0;
    engine::Physics* physics = nullptr;
};

}  // namespace Quarrix::Roadsiege
