#pragma once
// One merge level of a car: the root of a skin template. Ties the level's run-time parts together
// (body mover, hit points, crash, fighter spawner, triggers, death money) and drives them through the
// car's life: held by the player, leaving its cell, dying.
//
// Required in every skin template: a PlayerColumnFighterSpawner, a BaseHpComponent, and on the skin
// node a CarMoveComponent and a CarCrashComponent. Optional: CarHoodTrigger, CarDrivingTrigger,
// DeathMoneyRewardComponent, MergeEffectTransform; their steps are skipped when absent.
#include "core/util/init_component.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

struct CarConfig;
class Car;
class PlayerColumnFighterSpawner;
class CarHoodTrigger;
class CarDrivingTrigger;
class BaseHpComponent;
class CarMoveComponent;
class CarCrashComponent;
class DeathMoneyRewardComponent;
class MergeEffectTransform;

class CarSkin : public engine::Component {
public:
    // Authored per skin template.
    const CarConfig* carConfig = nullptr;

    Roadsiege::Car* Car() const { return car.Get(); }
    void SetCar(Roadsiege::Car* owner);
    PlayerColumnFighterSpawner* Spawner();
    Roadsiege::CarMoveComponent* CarMoveComponent();
    Roadsiege::MergeEffectTransform* MergeEffectTransform();
    BaseHpComponent* HpComponent();
    CarHoodTrigger* HoodTrigger();
    CarDrivingTrigger* DrivingTrigger();

    // Hands the level's records to the mover, the hit points and the crash.
    void InitConfigs();
    // Switch the trigger's node; nothing when the skin has no such trigger.
    void EnableHoodTrigger(bool isEnable);
    void EnableDrivingTrigger(bool isEnable);
    // A held car neither spawns fighters nor starts driving when an enemy touches it.
    void StartDrag();
    void StopDrag();
    // Stops the body, pays the car's worth, wrecks it and raises "CarExplosion"; if that leaves its
    // lane with nothing that could still decide it, sends one more fighter from its cell.
    void Die();
    void OnDie();
    // The car leaves its cell: one last fighter, the hood armed, "CarStartLastDriving", cell freed.
    void OnCarStartMoving();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // The lookups, once; public operations run it first, since the skin controller may reach the
    // skin before the skin's own Awake.
    void AwakeInit();

    InitComponent initComponent;
    engine::Ref<Roadsiege::Car> car;
    engine::Ref<PlayerColumnFighterSpawner> spawner;
    engine::Ref<CarHoodTrigger> carHoodTrigger;
    engine::Ref<CarDrivingTrigger> drivingTrigger;
    engine::Ref<BaseHpComponent> hpComponent;
    engine::Ref<Roadsiege::CarMoveComponent> carMoveComponent;
    engine::Ref<CarCrashComponent> crashComponent;
    engine::Ref<DeathMoneyRewardComponent> deathMoneyRewardComponent;
    engine::Ref<Roadsiege::MergeEffectTransform> mergeEffectTransform;
    // What OnEnable subscribed to, so OnDisable removes the very pairs even if a lookup changed.
    engine::Ref<Roadsiege::CarMoveComponent> subscribedMover;
    engine::Ref<BaseHpComponent> subscribedHp;
};

}  // namespace Quarrix::Roadsiege
