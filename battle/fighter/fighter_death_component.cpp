/*
 * Takes a dead fighter out of play in two stages. Death changes the node's layer, starts the death
 * look and hands DelayDie to the pending-action component, to be called after the configured hide
 * time; DelayDie then shows the effect and gives the node up. Both DestroyWithPool overloads try
 * the pool first and fall back to destroying the node. Restart puts back the layer and nothing
 * else, so the material and the animation have to be reset elsewhere.
 */
#include "battle/fighter/fighter_death_component.hpp"

#include "battle/fighter/fighter.hpp"
#include "battle/fighter/fighter_animation_component.hpp"
#include "battle/fighter/fighter_death_effect_transform.hpp"
#include "config/fighter_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/util/effects_manager.hpp"
#include "core/util/game_layers.hpp"
#include "core/util/mesh_coloring_component.hpp"
#include "core/util/pending_action_component.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void FighterDeathComponent::Awake() { AwakeInit(); }

void FighterDeathComponent::AwakeInit() {
    if (isInit) return;
    isInit = true;
    engine::Node* node = GetNode();
    fighter = node->GetComponent<Roadsiege::Fighter>();
    effectTransform = node->GetComponentInChildren<FighterDeathEffectTransform>(true);
    animationComponent = node->GetComponent<FighterAnimationComponent>();
    pendingActionComponent = node->GetComponent<Quarrix::PendingActionComponent>();
    meshColoringComponent = node->GetComponent<Quarrix::MeshColoringComponent>();
    startLayer = node->Layer();
}

void FighterDeathComponent::Start() { Effects(); }

Quarrix::EffectsManager* FighterDeathComponent::Effects() {
    // Looked up again for as long as the reference is empty, so a game manager that appears after
    // Start is still found.
    if (!effectsManager) {
        GameManager* game = GameManager::Instance();
        effectsManager = game ? game->EffectsManager() : nullptr;
    }
    return effectsManager.Get();
}

// Only the address is kept, so the record must outlive this component's use of it.
void FighterDeathComponent::InitConfig(const ::FighterDeathConfig& deathConfig) { config = &deathConfig; }

void FighterDeathComponent::Death() {
    // Must run before the layer changes: it records the current layer as startLayer. The other way
    // round, a first call from here would record DeadFighter, and Restart would leave the fighter
    // on it.
    AwakeInit();
    engine::Node* node = GetNode();
    node->SetLayer(GameLayers::DeadFighter);
    if (FighterAnimationComponent* a = animationComponent.Get()) a->EnableDeathAnimation();
    // A kind authored without a death material keeps its colours rather than losing its body.
    if (Quarrix::MeshColoringComponent* coloring = meshColoringComponent.Get(); coloring && config && config->DeathMaterial())
        coloring->SetNewMaterial(config->DeathMaterial());
    // Without a config the wait is 0 seconds.
    const float hideTime = config ? config->HideTimeAfterDie() : 0.f;
    engine::Node* fighterNode = fighter ? fighter->GetNode() : node;
    if (Quarrix::PendingActionComponent* pending = pendingActionComponent.Get()) {
        // The call belongs to this node: if it goes away first, nothing is called.
        engine::Ref<FighterDeathComponent> self(this);
        pending->CallPendingFunc(
            [self] {
                if (FighterDeathComponent* d = self.Get()) d->DelayDie();
            },
            hideTime);
        return;
    }
    // With no pending-action component the delay is left to the pool or the world; DelayDie is not
    // called on this path, so no effect is shown.
    DestroyWithPool(fighterNode, hideTime);
}

void FighterDeathComponent::DelayDie() {
    // The effect comes first because its place and size are read from this fighter's nodes, which
    // the next call gives up.
    SpawnDieEffect();
    DestroyWithPool(fighter ? fighter->GetNode() : GetNode());
}

void FighterDeathComponent::SpawnDieEffect() {
    AwakeInit();
    engine::Vec3 position = GetNode()->Position();
    // Without a marker the effect appears at this node's own position at scale 1.
    engine::Vec3 scale(1.f);
    if (const FighterDeathEffectTransform* marker = effectTransform.Get()) {
        position = marker->GetNode()->Position();
        scale = marker->GetNode()->LocalScale();
    }
    Quarrix::EffectsManager* effects = Effects();
    if (!effects || !config) return;
    // The quaternion is written w first, so 1, 0, 0, 0 is no rotation: the effect ignores which
    // way the fighter faced.
    effects->InstanceEffectWithPool(config->DeathFighterEffect(), position, engine::Quat(1.f, 0.f, 0.f, 0.f), scale, nullptr);
}

void FighterDeathComponent::DestroyWithPool(engine::Node* node) {
    if (!node) return;
    PoolManager* pools = PoolManager::Instance();
    IPoolObject* pooled = node->GetComponent<IPoolObject>();
    // A false result from ReturnObject counts the same as having no pool or no pooled component:
    // the node is destroyed instead.
    if (pools && pooled && pools->ReturnObject(pooled)) return;
    GetWorld().Destroy(node);
}

void FighterDeathComponent::DestroyWithPool(engine::Node* node, float time) {
    if (!node) return;
    PoolManager* pools = PoolManager::Instance();
    IPoolObject* pooled = node->GetComponent<IPoolObject>();
    // The same choice as above, made now rather than when the time is up; only the removal itself
    // waits.
    if (pools && pooled && pools->ReturnObject(pooled, time)) return;
    GetWorld().Destroy(node, time);
}

void FighterDeathComponent::Restart() {
    AwakeInit();
    // Undoes the layer change made in Death. On a fighter that has not died this writes back the
    // layer recorded at initialisation.
    GetNode()->SetLayer(startLayer);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterDeathComponent> kFighterDeathComponentType{"FighterDeathComponent", [](auto& t) {
    t.template Requires<Quarrix::Roadsiege::Fighter, Quarrix::Roadsiege::FighterAnimationComponent>();
}};
}  // namespace
