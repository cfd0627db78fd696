/*
 * Runs one car skin: finds its parts, hands them their configs, switches its triggers, and carries
 * out its driving off and its death. AwakeInit does the lookup and is called from the getters and
 * most other methods, so they work whichever is called first. Two events drive the rest: the
 * mover's CarStartMoving sends out a last fighter and arms the hood, and the health part's
 * DieEvent leads to Die, which pays the reward and crashes the car. The owning car is set from
 * outside and leads to the cell content, cost and merge level.
 */
#include "field/contents/car_skin.hpp"

#include "battle/hp/base_hp_component.hpp"
#include "battle/money/death_money_reward_component.hpp"
#include "config/car_config.hpp"
#include "config/car_crash_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car.hpp"
#include "field/contents/cell_content_cost_component.hpp"
#include "field/contents/merge_effect_transform.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/merge/i_mergable.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_crash/car_hood_trigger.hpp"
#include "run/car_move/car_driving_trigger.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// Does nothing when the spawner or its activator is missing, so callers pass the reference
// unchecked.
void SetActivator(PlayerColumnFighterSpawner* spawner, bool isActive) {
    if (Roadsiege::SpawnerActivator* activator = spawner ? spawner->SpawnerActivator() : nullptr) activator->SetIsActiveSpawner(isActive);
}

// A lane is won only by a player fighter walking into its prison. When a car's hood took the lane's last
// enemies after its last fighter fell, and the car now dies, nothing is left to walk there: no enemy to
// come or alive, no player fighter, and parked cars stop sending once the enemies are gone. Without
// one more fighter the lane could never be decided and the level would stay in its fight for ever.
bool LaneLeftWithNothingToMove(const BaseCellContent* content) {
    GameManager* game = GameManager::Instance();
    LevelManager* levels = game ? game->LevelManager() : nullptr;
    LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    // Any missing link up to the level also gives false: no extra fighter is sent unless a fight
    // is known to be on.
    if (!level || level->LevelState() != LevelState::Fight) return false;
    const Cell* cell = content ? content->ActiveCell() : nullptr;
    const Column* lane = cell ? cell->ParentRow.Get() : nullptr;
    if (!lane || lane->IsColumnDone()) return false;
    const EnemyColumnSpawnersManager* enemies = lane->EnemySpawnersManager();
    const Roadsiege::PlayerColumnFightersManager* players = lane->PlayerColumnFightersManager();
    const ColumnFighters* fighters = players ? players->PlayerFighters() : nullptr;
    // A missing manager gives false instead of counting as zero. With no enemies but 1 player
    // fighter left the result is false too, since that fighter can still decide the lane.
    return enemies && enemies->AllEnemiesCount() == 0 && fighters && fighters->FightersCount() == 0;
}
}  // namespace

void CarSkin::Awake() { AwakeInit(); }

// A skin without an owner still works: its death pays a cost of 0, its merge index is reported as
// 0, and no extra fighter is sent.
void CarSkin::SetCar(Roadsiege::Car* owner) { car = owner; }

void CarSkin::AwakeInit() {
    initComponent.AwakeInit([this] {
        engine::Node* node = GetNode();
        // Triggers are switched off and on, so they are looked for on inactive nodes too.
        spawner = node->GetComponentInChildren<PlayerColumnFighterSpawner>(true);
        carHoodTrigger = node->GetComponentInChildren<CarHoodTrigger>(true);
        drivingTrigger = node->GetComponentInChildren<CarDrivingTrigger>(true);
        hpComponent = node->GetComponentInChildren<BaseHpComponent>(true);
        deathMoneyRewardComponent = node->GetComponentInChildren<DeathMoneyRewardComponent>(true);
        mergeEffectTransform = node->GetComponentInChildren<Roadsiege::MergeEffectTransform>(true);
        // These two are looked for on the root node itself, unlike the parts above, which may sit
        // anywhere below it.
        carMoveComponent = node->GetComponent<Roadsiege::CarMoveComponent>();
        crashComponent = node->GetComponent<CarCrashComponent>();
        // The hood and driving triggers, the reward and the merge effect are not in this test: a
        // template may lack them, and their users here check for null.
        if (!spawner || !hpComponent || !carMoveComponent || !crashComponent)
            GetWorld().LogOnce(engine::LogLevel::Error, "CarSkin on '" + node->Name() +
                               "': a skin template needs a PlayerColumnFighterSpawner and a BaseHpComponent on or below its root, and "
                               "a CarMoveComponent and a CarCrashComponent on its root");
        // Returned even after the error above, so a missing part is not reported as a failed
        // initialisation; it stays a null reference that later code tests.
        return true;
    });
}

// Like the other getters, looks the parts up before answering, so a caller may ask before Awake
// has run. The result may be null.
PlayerColumnFighterSpawner* CarSkin::Spawner() {
    AwakeInit();
    return spawner.Get();
}

Roadsiege::CarMoveComponent* CarSkin::CarMoveComponent() {
    AwakeInit();
    return carMoveComponent.Get();
}

Roadsiege::MergeEffectTransform* CarSkin::MergeEffectTransform() {
    AwakeInit();
    return mergeEffectTransform.Get();
}

BaseHpComponent* CarSkin::HpComponent() {
    AwakeInit();
    return hpComponent.Get();
}

CarHoodTrigger* CarSkin::HoodTrigger() {
    AwakeInit();
    return carHoodTrigger.Get();
}

CarDrivingTrigger* CarSkin::DrivingTrigger() {
    AwakeInit();
    return drivingTrigger.Get();
}

// The hood stays off while the car is parked; OnCarStartMoving switches it on.
void CarSkin::Start() { EnableHoodTrigger(false); }

void CarSkin::OnEnable() {
    AwakeInit();
    if (Roadsiege::CarMoveComponent* mover = carMoveComponent.Get()) {
        mover->CarStartMoving.Add(this, &CarSkin::OnCarStartMoving);
        // Remembers the very object subscribed to, so OnDisable removes the handler from it even
        // if carMoveComponent has come to refer to another.
        subscribedMover = mover;
    }
    if (BaseHpComponent* hp = hpComponent.Get()) {
        hp->DieEvent.Add(this, &CarSkin::OnDie);
        subscribedHp = hp;
    }
}

void CarSkin::OnDisable() {
    if (Roadsiege::CarMoveComponent* mover = subscribedMover.Get()) mover->CarStartMoving.Remove(this, &CarSkin::OnCarStartMoving);
    if (BaseHpComponent* hp = subscribedHp.Get()) hp->DieEvent.Remove(this, &CarSkin::OnDie);
    // Cleared so that the next OnEnable starts from no subscription, even when a part is then
    // missing.
    subscribedMover.Reset();
    subscribedHp.Reset();
}

// Each config is optional on its own: a part whose config is absent keeps its current values while
// the others are still set up.
void CarSkin::InitConfigs() {
    AwakeInit();
    if (!carConfig) {
        GetWorld().LogOnce(engine::LogLevel::Error, "CarSkin on '" + GetNode()->Name() + "': no carConfig authored; the skin keeps its parts' defaults");
        return;
    }
    if (Roadsiege::CarMoveComponent* mover = carMoveComponent.Get()) {
        if (carConfig->CarMoveConfig()) mover->InitConfig(*carConfig->CarMoveConfig());
        if (carConfig->CarMoveToCellConfig()) mover->InitMoveToCellConfig(*carConfig->CarMoveToCellConfig());
    }
    if (BaseHpComponent* hp = hpComponent.Get(); hp && carConfig->HpConfig()) hp->InitConfig(*carConfig->HpConfig());
    if (CarCrashComponent* crash = crashComponent.Get(); crash && carConfig->CarCrashConfig()) crash->InitConfig(*carConfig->CarCrashConfig());
}

void CarSkin::EnableHoodTrigger(bool isEnable) {
    AwakeInit();
    // Switches the trigger's whole node, not just the component, so anything else on or below that
    // node goes with it.
    if (CarHoodTrigger* trigger = carHoodTrigger.Get()) trigger->GetNode()->SetActive(isEnable);
}

void CarSkin::EnableDrivingTrigger(bool isEnable) {
    AwakeInit();
    if (CarDrivingTrigger* trigger = drivingTrigger.Get()) trigger->GetNode()->SetActive(isEnable);
}

void CarSkin::StartDrag() {
    // This call also runs AwakeInit, so spawner is filled in by the time the next line reads it.
    EnableDrivingTrigger(false);
    SetActivator(spawner.Get(), false);
}

void CarSkin::StopDrag() {
    // Needed here because spawner is read before any call that would do the lookup.
    AwakeInit();
    SetActivator(spawner.Get(), true);
    EnableDrivingTrigger(true);
}

void CarSkin::OnDie() { Die(); }

// The triggers and the movement stop first, so the car no longer takes part in the fight while the
// reward, the crash and the event are handled.
void CarSkin::Die() {
    EnableHoodTrigger(false);
    EnableDrivingTrigger(false);
    if (Roadsiege::CarMoveComponent* mover = carMoveComponent.Get()) mover->StopMove();
    if (DeathMoneyRewardComponent* reward = deathMoneyRewardComponent.Get()) {
        // A dying car pays back exactly its worth.
        Roadsiege::Car* owner = car.Get();
        BaseCellContent* content = owner ? owner->CarCellContent() : nullptr;
        CellContentCostComponent* cost = content ? content->CostComponent() : nullptr;
        const Roadsiege::CarCrashConfig* crashConfig = carConfig ? carConfig->CarCrashConfig() : nullptr;
        // A content cost of 30 is passed on as 30; with no owner, content or cost part the amount
        // is 0, and the call is still made.
        reward->ApplyMoneyReward(cost ? cost->CellContentCost() : 0, crashConfig ? crashConfig->MoneySpawnerCanvasCfg() : nullptr);
    }
    // Without a crash to show, the car is simply gone.
    if (CarCrashComponent* crash = crashComponent.Get()) crash->CrashCar();
    else GetWorld().Destroy(GetNode());
    // Raised once the crash has been started or the node handed to Destroy, so listeners run after
    // that.
    EventManager::TriggerEvent(FightEvents::CarExplosion);
    // The fighter comes from the car's own spawner, in the cell it left, as its last one did.
    Roadsiege::Car* owner = car.Get();
    // The lane is judged last, after the event's listeners have run, so any fighters or enemies
    // they changed are counted.
    if (PlayerColumnFighterSpawner* ownSpawner = spawner.Get(); ownSpawner && LaneLeftWithNothingToMove(owner ? owner->CarCellContent() : nullptr))
        ownSpawner->Spawn();
}

void CarSkin::OnCarStartMoving() {
    AwakeInit();
    PlayerColumnFighterSpawner* ownSpawner = spawner.Get();
    // Spawned before ExitFromCell at the end, so this last fighter is sent while the spawner has
    // not yet been told to leave its cell. The hood and the event come in between.
    if (ownSpawner) ownSpawner->Spawn();
    EnableHoodTrigger(true);
    Roadsiege::Car* owner = car.Get();
    BaseCellContent* content = owner ? owner->CarCellContent() : nullptr;
    IMergable* merge = content ? content->MergeComponent() : nullptr;
    // Without a merge part the event carries 0, the same number as a car of the first merge level.
    EventManager::TriggerEvent(FightEvents::CarStartLastDriving, merge ? merge->MergeIndex() : 0);
    if (ownSpawner) ownSpawner->ExitFromCell();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarSkin> kCarSkinType{"CarSkin", [](auto& t) {
    t.Field("carConfig", &Quarrix::Roadsiege::CarSkin::carConfig).Required().MustBeSet();
    t.template Requires<Quarrix::Roadsiege::CarMoveComponent, Quarrix::Roadsiege::CarCrashComponent>();
    // Together with the line above, asks for the same four parts whose absence AwakeInit logs: two
    // on the root, two on or below it.
    t.template RequiresBelow<Quarrix::Roadsiege::PlayerColumnFighterSpawner, Quarrix::Roadsiege::BaseHpComponent>();
}};
}  // namespace
