/*
 * Places visual effects in the world, either as pooled copies or as new instances of a template.
 * InstanceEffectWithPool tries the pool first and falls back to InstacnceEffect, which
 * DefaultInstanceEffect uses directly. Both the pool return and the delayed destruction are timed
 * by EffectLifetime.
 */
#include "core/util/effects_manager.hpp"

#include <string>

#include "core/util/pool_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void EffectsManager::InstanceEffectWithPool(const engine::Template* effectPrefab, const engine::Vec3& position,
                                            const engine::Quat& rotation, const engine::Vec3& localScale, engine::Node* parent) {
    // A null template is skipped silently here, while DefaultInstanceEffect logs it.
    if (!effectPrefab) return;
    PoolManager* poolManager = PoolManager::Instance();
    // The pool is asked with the BaseEffect of the template's prototype, so a template without one
    // on its root cannot take the pooled path.
    BaseEffect* prefab = GetWorld().Prototype(*effectPrefab).GetComponent<BaseEffect>();
    if (poolManager && prefab) {
        // A pooled copy keeps its own scale and goes back to its pool after the effect's lifetime.
        if (IPoolObject* copy = poolManager->GetPoolObject(prefab, position, rotation, parent)) {
            poolManager->ReturnObject(copy, EffectLifetime);
            return;
        }
    }
    // Reached when there is no pool manager, no BaseEffect on the prototype, or no copy from the
    // pool. From here localScale counts and rotation does not, the reverse of the pooled path.
    InstacnceEffect(effectPrefab, position, rotation, localScale, parent);
}

void EffectsManager::DefaultInstanceEffect(const engine::Template* effectPrefab, const engine::Vec3& position,
                                           const engine::Quat& rotation, const engine::Vec3& localScale, engine::Node* parent) {
    if (!effectPrefab) {
        engine::log::Error("EffectsManager::DefaultInstanceEffect on '" + GetNode()->Name() + "': no effect template given; nothing shown");
        return;
    }
    // The node is destroyed after the lifetime, not just the component. A null result has nothing
    // to clean up.
    if (BaseEffect* effect = InstacnceEffect(effectPrefab, position, rotation, localScale, parent))
        GetWorld().Destroy(effect->GetNode(), EffectLifetime);
}

BaseEffect* EffectsManager::InstacnceEffect(const engine::Template* effectPrefab, const engine::Vec3& position,
                                            const engine::Quat& rotation, const engine::Vec3& localScale, engine::Node* parent) {
    if (!effectPrefab) return nullptr;
    engine::World& world = GetWorld();
    // Checked on the prototype, so an unsuitable template is rejected before any node is created.
    if (!world.Prototype(*effectPrefab).GetComponent<BaseEffect>()) {
        engine::log::Error("EffectsManager on '" + GetNode()->Name() + "': template '" + effectPrefab->Name() +
                           "' has no BaseEffect on its root; no effect shown");
        return nullptr;
    }
    // Plain instances stand upright: the rotation is the pooled path's only.
    (void)rotation;
    engine::Node* node = world.Instantiate(*effectPrefab, position, engine::Quat(1.f, 0.f, 0.f, 0.f), nullptr);
    node->SetParent(parent, true);
    // Set after the parent, so the given scale is the node's final scale relative to that parent.
    node->SetLocalScale(localScale);
    node->SetActive(true);
    BaseEffect* effect = node->GetComponent<BaseEffect>();
    if (!effect) {  // the template built differently this time
        world.Destroy(node);
        return nullptr;
    }
    // Runs last, when the node is already placed, scaled and active, so an override can rely on
    // that.
    effect->StartEffect();
    return effect;
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::EffectsManager> kEffectsManagerType{"EffectsManager"};
}  // namespace
