#pragma once
// Shows visual effects, from a pool when one serves the effect's template. An effect template is one
// whose root carries a BaseEffect. A pooled copy is placed with the given position and rotation under
// the given parent, keeps its own scale and goes back to its pool after EffectLifetime seconds. A plain
// instance stands upright at the position with the given local scale.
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

    // From the registered pool manager when it has a pool for the template, otherwise a plain instance
    // that nothing removes.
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
