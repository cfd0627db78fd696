#pragma once
// How a fighter leaves: at once out of every ray (layer "DeadFighter"), its death animation in its
// death material, then after hideTimeAfterDie seconds its effect and back to its pool (or destroyed,
// for a fighter that came from none).
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

struct FighterDeathConfig;

namespace engine {
class Node;
}

namespace Quarrix {
class EffectsManager;
class MeshColoringComponent;
class PendingActionComponent;
}  // namespace Quarrix

namespace Quarrix::Roadsiege {

class Fighter;
class FighterAnimationComponent;
class FighterDeathEffectTransform;

class FighterDeathComponent : public engine::Component {
public:
    void InitConfig(const ::FighterDeathConfig& config);
    // The start of the removal.
    void Death();
    // The end of the removal: the effect, then back to the pool.
    void DelayDie();
    void SpawnDieEffect();
    // Back to the pool now (or after time seconds); a node that came from no pool is destroyed.
    void DestroyWithPool(engine::Node* node);
    void DestroyWithPool(engine::Node* node, float time);
    // Back on the layer the fighter was made on.
    void Restart();

    int StartLayer() const { return startLayer; }

protected:
    void Awake() override;
    void Start() override;

private:
    void AwakeInit();
    Quarrix::EffectsManager* Effects();

    bool isInit = false;
    engine::Ref<Roadsiege::Fighter> fighter;
    engine::Ref<FighterDeathEffectTransform> effectTransform;
    engine::Ref<FighterAnimationComponent> animationComponent;
    engine::Ref<Quarrix::EffectsManager> effectsManager;
    engine::Ref<Quarrix::PendingActionComponent> pendingActionComponent;
    const ::FighterDeathConfig* config = nullptr;
    engine::Ref<Quarrix::MeshColoringComponent> meshColoringComponent;
    int startLayer = 0;
};

}  // namespace Quarrix::Roadsiege
