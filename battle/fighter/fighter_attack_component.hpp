#pragma once
// A fighter's blows. The attack clip calls HitEnemy (a "HitEnemy" clip event) at the frame of each
// blow, so blows come as fast as the clip plays; a blow lands only while attacking, on the enemy the
// last look ahead found.
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

class IFightable;
struct FighterAttackConfig;

namespace Quarrix::Roadsiege {

class FighterAnimationComponent;

class FighterAttackComponent : public engine::Component {
public:
    void Init(FighterAnimationComponent* animationComponent, const ::FighterAttackConfig& config);
    void StartAttack() { isAttack = true; }
    void StopAttack() { isAttack = false; }
    // Kept until replaced: a blow lands on it even if the ray has moved on meanwhile.
    void UpdateTargetEnemy(IFightable* enemy);
    // One blow: the target loses the configured damage, if attacking and there is a target.
    void HitEnemy();

    bool IsAttack() const { return isAttack; }
    IFightable* TargetEnemy() const { return targetEnemy.Get(); }

    bool OnMessage(std::string_view name) override;

private:
    const ::FighterAttackConfig* config = nullptr;
    engine::Ref<IFightable> targetEnemy;
    bool isAttack = false;
};

}  // namespace Quarrix::Roadsiege
