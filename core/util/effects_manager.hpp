#pragma once
// Shows visual effects, from a pool when one serves the effect's template. An effect template is one
// whose root carries a BaseEffect. Every effect shown here is placed with the given position, rotation
// and local scale under the given parent, and goes away after EffectLifetime seconds: a pooled copy
// back to its pool, a plain instance destroyed.
#include "core/util/base_effect.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace Quarrix {

class EffectsManager : public engine::Component {
public:
    static constexpr float EffectLifetime = 3.f;

    // From the registered pool manager when it has a pool for the template, otherwise a plain instance.
    void InstanceEffectWithPool(const engine::Template* effectPrefab, const engine::Vec3& position, const engine::Quat& rotation,
                                const engine::Vec3& localScale, engine::Node* parent);
    // A plain instance, destroyed after EffectLifetime seconds.
    void DefaultInstanceEffect(const engine::Template* effectPrefab, const engine::Vec3& position, const engine::Quat& rotation,
                               const engine::Vec3& localScale, engine::Node* parent);
    // A plain instance, started; the caller owns it. None without a template, or for a template with no
    // BaseEffect on its root.
    BaseEffect* InstacnceEffect(const engine::Template* effectPrefab, const engine::Vec3& position, const engine::Quat& rotation,
                                const engine::Vec3& localScale, engine::Node* parent);
};

}  // namespace Quarrix
