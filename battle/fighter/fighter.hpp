#pragma once
// One soldier of either side, the root of a fighter template. It walks its column, looks ahead with
// one ray, waits behind a comrade, fights the first enemy in front until one of them dies, and on
// death pays money and goes back to its pool. At the level's end it dances, happily if its side won.
//
// The template's root carries, in this order (the first is what rays and triggers find first):
// Fighter, FighterMoveComponent, FighterAttackComponent, FighterAnimationComponent with an Animator,
// BaseHpComponent, MeshColoringComponent, DeathMoneyRewardComponent, FighterDeathComponent,
// PendingActionComponent and the fighter's collider, on layer "Fighter". Below it: the
// FighterDetectionComponent's node (the ray's origin, clear of the collider), optionally a
// FighterDeathEffectTransform, and the body's skinned meshes.
#include "battle/fighter/base_column_fighter.hpp"
#include "battle/fighter/fighter_state.hpp"
#include "battle/fighter/i_fightable.hpp"
#include "core/util/pool_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

struct GeneralFighterConfig;

namespace Quarrix {
class MeshColoringComponent;
}

namespace Quarrix::Roadsiege {

class BaseHpComponent;
class DeathMoneyRewardComponent;
class FighterAnimationComponent;
class FighterAttackComponent;
class FighterDeathComponent;
class FighterDetectionComponent;
class FighterLooksSpread;
class FighterMoveComponent;

class Fighter : public BaseColumnFighter, public ::IFightable, public IPoolObject {
public:
    const ::GeneralFighterConfig* config = nullptr;  // authored: this fighter kind's settings

    // --- BaseColumnFighter and IFightable ----------------------------------------------------------
    bool IsPlayer() const override { return isPlayer; }
    void GoToAttack(engine::Vec3 direction) override;
    float Hp() const override;
    // A lower value flashes the body, then goes to the hit points (which may report the death).
    void SetHp(float value) override;
    void EndFighting() override;
    // The death sequence; its hit points' DieEvent calls it.
    void Die() override;
    void AwakeInit() override;
    void StartInit() override;
    void MultipleSpeed(float multiplier) override;

    // --- IPoolObject ---------------------------------------------------------------------------------
    engine::Node* SceneNode() const override { return GetNode(); }
    // Full hit points, layer and materials back, Idle, every animation trigger cleared.
    void RetunrToPool() override;

    FighterState State() const { return fighterState; }
    const engine::Vec3& MoveDirection() const { return moveDirection; }
    int DeathMoneyValue() const { return deathMoneyValue; }
    FighterMoveComponent* MoveComponent() const { return moveComponent.Get(); }
    FighterAttackComponent* AttackComponent() const { return attackComponent.Get(); }
    FighterAnimationComponent* AnimationComponent() const { return animationComponent.Get(); }
    FighterDetectionComponent* DetectionComponent() const { return detectionComponent.Get(); }
    BaseHpComponent* HpComponent() const { return hpComponent.Get(); }
    FighterDeathComponent* DeathComponent() const { return deafthComponent.Get(); }

    void OnLevelFinish(bool isWin);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SwitchState(FighterState state);
    void ToIdle();
    void ToMove();
    void ToAttack();
    void ToFinish();
    void ToDie();

    // What Update reads every frame comes first, together: with thousands of fighters each one's
    // object is out of the caches by its next frame, and every further cache line read is a wait.
    // The required parts were all found: a template without them is a content error, logged once,
    // and such a fighter stands still.
    bool isComplete = false;
    FighterState fighterState = FighterState::Idle;
    engine::Ref<FighterDetectionComponent> detectionComponent;
    engine::Ref<FighterMoveComponent> moveComponent;
    engine::Ref<FighterAttackComponent> attackComponent;
    engine::Ref<FighterAnimationComponent> animationComponent;
    engine::Ref<BaseHpComponent> hpComponent;
    engine::Ref<Quarrix::MeshColoringComponent> meshColoringComponent;
    engine::Ref<DeathMoneyRewardComponent> deathMoneyRewardComponent;
    engine::Ref<FighterDeathComponent> deafthComponent;
    engine::Ref<FighterLooksSpread> looksSpread;  // optional: the looks stand to one side of the lane's line
    engine::Vec3 moveDirection{0.f};
    int deathMoneyValue = 0;
    // What OnEnable subscribed to, so OnDisable removes the very pair.
    engine::Ref<BaseHpComponent> subscribedHp;
};

}  // namespace Quarrix::Roadsiege
