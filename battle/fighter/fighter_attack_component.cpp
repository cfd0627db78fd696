/*
 * Deals a fighter's blows: the fighter's Update keeps the target current, and a clip event coming
 * in through OnMessage makes HitEnemy take the configured damage from it.
 */
#include "battle/fighter/fighter_attack_component.hpp"

#include "battle/fighter/fighter_animation_component.hpp"
#include "battle/fighter/i_fightable.hpp"
#include "config/fighter_config.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void FighterAttackComponent::Init(FighterAnimationComponent* animationComponent, const ::FighterAttackConfig& attackConfig) {
    config = &attackConfig;
    if (animationComponent) animationComponent->SetAttackSpeed(attackConfig.AttackSpeed());
}

void FighterAttackComponent::UpdateTargetEnemy(IFightable* enemy) { targetEnemy = enemy; }

void FighterAttackComponent::HitEnemy() {
    IFightable* target = targetEnemy.Get();
    // Clip events follow the animation, not the fighter's state, so one can come after StopAttack,
    // before Init or with no target.
    if (!isAttack || !target || !config) return;
    // Nothing is clamped here: with a damage of 20, a target at 50 is set to 30 and one at 10 to
    // -10.
    target->SetHp(target->Hp() - config->Damage());
}

bool FighterAttackComponent::OnMessage(std::string_view name) {
    if (name != "HitEnemy") return false;
    HitEnemy();
    return true;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::FighterAttackComponent> kFighterAttackComponentType{"FighterAttackComponent"};
}  // namespace
