/*
 * Runs one fighter as a small state machine over its sibling components. Update looks ahead
 * through the detection component each frame and moves between Idle, Move and Attack; GoToAttack,
 * EndFighting, Die and RetunrToPool force a state from outside. Every change goes through
 * SwitchState, which does nothing until AwakeInit has found all required parts. Damage enters by
 * SetHp, and the hit points' DieEvent leads back into Die.
 */
#include "battle/fighter/fighter.hpp"

#include "battle/fighter/fighter_animation_component.hpp"
#include "battle/fighter/fighter_attack_component.hpp"
#include "battle/fighter/fighter_death_component.hpp"
#include "battle/fighter/fighter_detection_component.hpp"
#include "battle/fighter/fighter_looks_spread.hpp"
#include "battle/fighter/fighter_move_component.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "battle/money/death_money_reward_component.hpp"
#include "config/fighter_config.hpp"
#include "config/hp_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/util/mesh_coloring_component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void Fighter::Awake() { AwakeInit(); }

void Fighter::Start() { StartInit(); }

// Awake, OnEnable, StartInit, GoToAttack and RetunrToPool all call this, since whichever comes
// first needs the component references. The guard in initComponent lets the body run once.
void Fighter::AwakeInit() {
    initComponent.AwakeInit([this] {
        engine::Node* node = GetNode();
        moveComponent = node->GetComponent<FighterMoveComponent>();
        attackComponent = node->GetComponent<FighterAttackComponent>();
        animationComponent = node->GetComponent<FighterAnimationComponent>();
        hpComponent = node->GetComponent<BaseHpComponent>();
        deafthComponent = node->GetComponent<FighterDeathComponent>();
        meshColoringComponent = node->GetComponent<Quarrix::MeshColoringComponent>();
        deathMoneyRewardComponent = node->GetComponent<DeathMoneyRewardComponent>();
        detectionComponent = node->GetComponentInChildren<FighterDetectionComponent>(true);
        looksSpread = node->GetComponent<FighterLooksSpread>();
        if (config) deathMoneyValue = config->DeathMoneyValue();
        // The config pointer is tested first, so its sub-records are read only when it exists. The
        // death, colouring and looks components are left out of the test, and each use of them
        // checks for null instead.
        isComplete = config && config->moveConfig && config->attackConfig && config->hpConfig && config->fighterDeathConfig &&
                     config->fighterColoringConfig && moveComponent && attackComponent && animationComponent && hpComponent &&
                     detectionComponent && deathMoneyRewardComponent;
        // The loader checks every fighter template for these, so only a fighter put together in code
        // can lack one; it is told once, not for every copy made of it.
        if (!isComplete)
            GetWorld().LogOnce(engine::LogLevel::Error, "Fighter on '" + node->Name() +
                               "': a fighter needs its config with every sub-record, and FighterMoveComponent, FighterAttackComponent, "
                               "FighterAnimationComponent, BaseHpComponent and DeathMoneyRewardComponent on its node and a "
                               "FighterDetectionComponent on it or below; this one stands still");
        return true;
    });
}

void Fighter::StartInit() {
    AwakeInit();
    initComponent.StartInit([this] {
        // An incomplete fighter may have null references here, so it must leave before the
        // unchecked calls below.
        if (!isComplete) return true;
        moveComponent->Init(animationComponent.Get(), config->MoveConfig());
        attackComponent->Init(animationComponent.Get(), config->AttackConfig());
        hpComponent->InitConfig(config->HpConfig());
        if (FighterDeathComponent* death = deafthComponent.Get()) death->InitConfig(config->FighterDeathConfig());
        return true;
    });
}

void Fighter::OnEnable() {
    // Must come before the subscription: without it hpComponent could still be empty and the
    // fighter would never hear of its own death.
    AwakeInit();
    if (BaseHpComponent* hp = hpComponent.Get()) {
        hp->DieEvent.Add(this, &Fighter::Die);
        subscribedHp = hp;
    }
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &Fighter::OnLevelFinish);
}

void Fighter::OnDisable() {
    if (BaseHpComponent* hp = subscribedHp.Get()) hp->DieEvent.Remove(this, &Fighter::Die);
    subscribedHp.Reset();
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &Fighter::OnLevelFinish);
}

void Fighter::Update() {
    if (!isComplete) return;
    // A state change takes effect in the next frame: a walking fighter that meets an enemy
    // switches to Attack now and first passes a target on the following Update. After a kill it
    // goes through Idle, and walks again only once nothing is detected.
    switch (fighterState) {
        case FighterState::Idle:
            // Whatever is seen, ally or enemy, keeps an idle fighter where it is.
            if (!detectionComponent->Detection()) SwitchState(FighterState::Move);
            break;
        case FighterState::Move: {
            IFightable* found = detectionComponent->Detection();
            if (!found) moveComponent->UpdateMove();
            else if (found->IsPlayer() == isPlayer) SwitchState(FighterState::Idle);
            else SwitchState(FighterState::Attack);
            break;
        }
        case FighterState::Attack: {
            IFightable* found = detectionComponent->Detection();
            // The null test has to come first, as the other two read the target. A target at
            // exactly 0 hit points already counts as dead. The target is looked up anew each
            // frame, so the fighter strikes whatever is in front now, not the one it started on.
            if (!found || found->Hp() <= 0.f || found->IsPlayer() == isPlayer) SwitchState(FighterState::Idle);
            else attackComponent->UpdateTargetEnemy(found);
            break;
        }
        // Update never leaves these two states; only a call from outside, such as RetunrToPool or
        // GoToAttack, does.
        case FighterState::Die:
        case FighterState::Finish: break;
    }
}

// No transition is refused here; the one guard is in ToFinish. The To methods write fighterState
// last, so whatever they call still sees the old state.
void Fighter::SwitchState(FighterState state) {
    if (!isComplete) return;
    switch (state) {
        case FighterState::Idle: ToIdle(); break;
        case FighterState::Move: ToMove(); break;
        case FighterState::Attack: ToAttack(); break;
        case FighterState::Finish: ToFinish(); break;
        case FighterState::Die: ToDie(); break;
    }
}

void Fighter::ToIdle() {
    attackComponent->StopAttack();
    animationComponent->EnableMoveAnimation(false);
    animationComponent->EnableAttackAnimation(false);
    detectionComponent->StartDetection();
    fighterState = FighterState::Idle;
}

void Fighter::ToMove() {
    attackComponent->StopAttack();
    animationComponent->EnableMoveAnimation(true);
    animationComponent->EnableAttackAnimation(false);
    detectionComponent->StartDetection();
    // A zero direction has no heading to turn to, so the node then keeps its rotation.
    if (glm::length(moveDirection) > 0.f) GetNode()->SetRotation(engine::LookRotation(moveDirection));
    moveComponent->StartMoving(moveDirection);
    fighterState = FighterState::Move;
}

void Fighter::ToAttack() {
    detectionComponent->StartDetection();
    animationComponent->EnableMoveAnimation(false);
    animationComponent->EnableAttackAnimation(true);
    // The target comes with the next frame's look ahead.
    attackComponent->StartAttack();
    fighterState = FighterState::Attack;
}

void Fighter::ToFinish() {
    // Death outranks the column's end: a fighter already dying must stay in Die when EndFighting
    // reaches it.
    if (fighterState == FighterState::Die) return;
    attackComponent->StopAttack();
    animationComponent->EnableAttackAnimation(false);
    detectionComponent->StopDetection();
    moveComponent->StopMoving();
    fighterState = FighterState::Finish;
}

// Unlike ToFinish this has no guard, so a fighter that was already stopped can still die.
void Fighter::ToDie() {
    attackComponent->StopAttack();
    animationComponent->EnableAttackAnimation(false);
    detectionComponent->StopDetection();
    moveComponent->StopMoving();
    fighterState = FighterState::Die;
}

void Fighter::GoToAttack(engine::Vec3 direction) {
    AwakeInit();
    // The direction is stored before the switch because ToMove reads it to turn the fighter and
    // start the walk.
    moveDirection = direction;
    SwitchState(FighterState::Move);
}

void Fighter::EndFighting() { SwitchState(FighterState::Finish); }

void Fighter::MultipleSpeed(float multiplier) {
    if (FighterMoveComponent* move = moveComponent.Get()) move->MultipleSpeed(multiplier);
}

float Fighter::Hp() const {
    const BaseHpComponent* hp = hpComponent.Get();
    // Without hit points the fighter reports 0, which an attacker's Update takes as dead.
    return hp ? hp->Hp() : 0.f;
}

void Fighter::SetHp(float value) {
    BaseHpComponent* hp = hpComponent.Get();
    if (!hp) return;
    // The old value must be compared before it is overwritten. With 10 hit points, a new value of
    // 7 flashes the body, while 10 or 12 does not.
    if (value < hp->Hp())
        if (Quarrix::MeshColoringComponent* coloring = meshColoringComponent.Get(); coloring && config && config->fighterColoringConfig) {
            const ::FighterColoringConfig& flash = config->FighterColoringConfig();
            coloring->ColoringMaterials(flash.HitMaterial(), flash.HitEffectTime());
        }
    // Kept last because it can run Die within this very call, and Die may end by destroying the
    // node.
    hp->SetHp(value);
}

void Fighter::Die() {
    // The death notices go out before the state changes, so their handlers still see the state the
    // fighter was in. If one of them ends the column and sets Finish, the switch below overrides
    // it with Die.
    BaseColumnFighter::Die();
    SwitchState(FighterState::Die);
    if (DeathMoneyRewardComponent* reward = deathMoneyRewardComponent.Get())
        reward->ApplyMoneyReward(deathMoneyValue, config && config->fighterDeathConfig ? config->FighterDeathConfig().MoneySpawnerCanvasCfg() : nullptr);
    // The reward is paid before this step, while the fighter is still in place. With no usable
    // death component there is nothing to play the death out, so the node is destroyed at once.
    if (FighterDeathComponent* death = deafthComponent.Get(); death && !death->IsDestroyed()) death->Death();
    else GetWorld().Destroy(GetNode());
}

void Fighter::RetunrToPool() {
    AwakeInit();
    if (FighterDeathComponent* death = deafthComponent.Get()) death->Restart();
    // Going to Idle also starts detection again, which ToDie had stopped. The old moveDirection
    // remains until the next GoToAttack replaces it.
    SwitchState(FighterState::Idle);
    if (Quarrix::MeshColoringComponent* coloring = meshColoringComponent.Get()) {
        // The hit flash is stopped first, so that it is no longer running when the default
        // material goes back on.
        coloring->StopHitColoring();
        coloring->SetDefaultMaterial();
    }
    if (FighterAnimationComponent* animation = animationComponent.Get()) animation->ResetAnimations();
    if (BaseHpComponent* hp = hpComponent.Get(); hp && config && config->hpConfig) hp->Restart(config->HpConfig().StartHp());
}

void Fighter::OnLevelFinish(bool isWin) {
    FighterAnimationComponent* animation = animationComponent.Get();
    if (!animation) return;
    // The rotation is read before the dance starts, because KeepPlaceAcrossTurn needs the heading
    // from before any turn.
    const engine::Quat before = GetNode()->Rotation();
    // Equal flags mean this fighter's side won: on a loss isWin is false, which matches an enemy's
    // isPlayer of false, so the enemies celebrate.
    animation->ActivateDance(isWin == isPlayer);
    if (FighterLooksSpread* spread = looksSpread.Get()) spread->KeepPlaceAcrossTurn(before);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::Fighter> kFighterType{"Fighter", [](auto& t) {
    t.template Inherit<Quarrix::Roadsiege::BaseColumnFighter>();
    t.Field("config", &Quarrix::Roadsiege::Fighter::config).Required().MustBeSet();
    // This asks more of a template than isComplete does: the death and colouring components are
    // required here, though a fighter built in code can run without them.
    t.template Requires<Quarrix::Roadsiege::FighterMoveComponent, Quarrix::Roadsiege::FighterAttackComponent,
        Quarrix::Roadsiege::FighterAnimationComponent, Quarrix::Roadsiege::BaseHpComponent, Quarrix::Roadsiege::FighterDeathComponent,
        Quarrix::MeshColoringComponent, Quarrix::Roadsiege::DeathMoneyRewardComponent>();
    t.template RequiresBelow<Quarrix::Roadsiege::FighterDetectionComponent>();
}};
}  // namespace
