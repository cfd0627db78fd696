#pragma once
// A fighter's look ahead: one ray from this node along its forward axis, at most the configured
// length, that sees only layer "Fighter". Place the node clear in front of the fighter's own collider.
// A ray that starts inside another fighter's collider reports that one first: two fighters that stand
// in one place see each other rather than walk through each other.
// The node keeps its place on the fighter while the component is enabled: its pose on its parent is
// taken when it is enabled, and every frame's ray is worked out from the parent's pose (the same
// figures the node's own would give, without reading the node: one cache miss fewer a fighter a frame).
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/layers.hpp"

class IFightable;
struct DetectorConfig;

namespace engine {
class Node;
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
    void OnEnable() override;

private:
    bool isDetection = true;
    // The node's parent (it owns the node, and with it this component) and the node's pose on it.
    const engine::Node* fighterBody = nullptr;
    engine::Vec3 eyeOffset{0.f};
    engine::Quat eyeTurn{1.f, 0.f, 0.f, 0.f};
    engine::LayerMaskBits mask = 0;
    engine::Physics* physics = nullptr;
};

}  // namespace Quarrix::Roadsiege
