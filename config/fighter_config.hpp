#pragma once
// The settings of one fighter kind: one GeneralFighterConfig gathering a record per concern. Only the
// ray length sits apart, in the DetectorConfig of the fighter's detection component.
#include <memory>

namespace engine {
class Template;
struct Material;
}  // namespace engine

struct HpConfig;
struct MoneySpawnerCanvasConfig;

struct FighterMoveConfig {
    float speed = 1.f;           // walking speed, world units per second
    float animationSpeed = 1.f;  // the run clip's playback speed ("moveSpeed") at multiplier 1

    float Speed() const { return speed; }
    float AnimationSpeed() const { return animationSpeed; }
};

struct FighterAttackConfig {
    float damage = 1.f;       // hit points one blow removes
    float attackSpeed = 1.f;  // the attack clip's playback speed ("attackSpeed"): blows per clip pass

    float Damage() const { return damage; }
    float AttackSpeed() const { return attackSpeed; }
};

struct FighterDeathConfig {
    float hideTimeAfterDie = 1.f;  // seconds from death to removal
    // Replaces every material of the body while it dies.
    std::shared_ptr<engine::Material> deathMaterial;
    // Root carries a BaseEffect: shown where the fighter disappears.
    const engine::Template* deathFighterEffect = nullptr;
    // How the death money flies (the flying money comes with the visual feedback).
    const ::MoneySpawnerCanvasConfig* moneySpawnerCanvasConfig = nullptr;

    float HideTimeAfterDie() const { return hideTimeAfterDie; }
    const std::shared_ptr<engine::Material>& DeathMaterial() const { return deathMaterial; }
    const engine::Template* DeathFighterEffect() const { return deathFighterEffect; }
    const ::MoneySpawnerCanvasConfig* MoneySpawnerCanvasCfg() const { return moneySpawnerCanvasConfig; }
};

struct FighterColoringConfig {
    std::shared_ptr<engine::Material> hitMaterial;  // the flash of a hit
    float hitEffectTime = 0.1f;                     // seconds the flash lasts

    const std::shared_ptr<engine::Material>& HitMaterial() const { return hitMaterial; }
    float HitEffectTime() const { return hitEffectTime; }
};

// Every sub-record is required: the loader refuses a fighter kind without one.
struct GeneralFighterConfig {
    int deathMoneyValue = 1;  // money paid when a fighter of this kind dies, whichever side it is on
    const FighterMoveConfig* moveConfig = nullptr;
    const FighterAttackConfig* attackConfig = nullptr;
    const ::HpConfig* hpConfig = nullptr;
    const ::FighterDeathConfig* fighterDeathConfig = nullptr;
    const ::FighterColoringConfig* fighterColoringConfig = nullptr;

    int DeathMoneyValue() const { return deathMoneyValue; }
    const FighterMoveConfig& MoveConfig() const { return *moveConfig; }
    const FighterAttackConfig& AttackConfig() const { return *attackConfig; }
    const ::HpConfig& HpConfig() const { return *hpConfig; }
    const ::FighterDeathConfig& FighterDeathConfig() const { return *fighterDeathConfig; }
    const ::FighterColoringConfig& FighterColoringConfig() const { return *fighterColoringConfig; }
};

struct DetectorConfig {
    float detectionDistance = 1.f;  // length of the look-ahead ray, world units

    float DetectionDistance() const { return detectionDistance; }
};
