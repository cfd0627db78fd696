#include "config/fighter_config.hpp"

#include "config/hp_config.hpp"
#include "config/money_spawner_canvas_config.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/material.hpp"

// The types as content files name them.
namespace {
const engine::reflect::RecordType<FighterMoveConfig> kFighterMoveConfigType{"FighterMoveConfig", [](auto& t) {
    t.Field("speed", &FighterMoveConfig::speed).Field("animationSpeed", &FighterMoveConfig::animationSpeed);
    t.OnLoaded([](FighterMoveConfig& r) {
        return r.speed < 0.f || r.animationSpeed < 0.f ? std::string("speed and animationSpeed must not be negative") : std::string();
    });
}};
const engine::reflect::RecordType<FighterAttackConfig> kFighterAttackConfigType{"FighterAttackConfig", [](auto& t) {
    t.Field("damage", &FighterAttackConfig::damage).Field("attackSpeed", &FighterAttackConfig::attackSpeed);
    t.OnLoaded([](FighterAttackConfig& r) {
        return r.damage < 0.f || r.attackSpeed < 0.f ? std::string("damage and attackSpeed must not be negative") : std::string();
    });
}};
const engine::reflect::RecordType<FighterDeathConfig> kFighterDeathConfigType{"FighterDeathConfig", [](auto& t) {
    t.Field("hideTimeAfterDie", &FighterDeathConfig::hideTimeAfterDie)
        .Field("deathMaterial", &FighterDeathConfig::deathMaterial)
        .Field("deathFighterEffect", &FighterDeathConfig::deathFighterEffect)
        .Field("moneySpawnerCanvasConfig", &FighterDeathConfig::moneySpawnerCanvasConfig);
    t.OnLoaded([](FighterDeathConfig& r) { return r.hideTimeAfterDie < 0.f ? std::string("hideTimeAfterDie must not be negative") : std::string(); });
}};
const engine::reflect::RecordType<FighterColoringConfig> kFighterColoringConfigType{"FighterColoringConfig", [](auto& t) {
    t.Field("hitMaterial", &FighterColoringConfig::hitMaterial).Field("hitEffectTime", &FighterColoringConfig::hitEffectTime);
    t.OnLoaded([](FighterColoringConfig& r) { return r.hitEffectTime < 0.f ? std::string("hitEffectTime must not be negative") : std::string(); });
}};
const engine::reflect::RecordType<GeneralFighterConfig> kGeneralFighterConfigType{"GeneralFighterConfig", [](auto& t) {
    t.Field("deathMoneyValue", &GeneralFighterConfig::deathMoneyValue)
        .Field("moveConfig", &GeneralFighterConfig::moveConfig).Required().MustBeSet()
        .Field("attackConfig", &GeneralFighterConfig::attackConfig).Required().MustBeSet()
        .Field("hpConfig", &GeneralFighterConfig::hpConfig).Required().MustBeSet()
        .Field("fighterDeathConfig", &GeneralFighterConfig::fighterDeathConfig).Required().MustBeSet()
        .Field("fighterColoringConfig", &GeneralFighterConfig::fighterColoringConfig).Required().MustBeSet();
}};
const engine::reflect::RecordType<DetectorConfig> kDetectorConfigType{"DetectorConfig", [](auto& t) {
    t.Field("detectionDistance", &DetectorConfig::detectionDistance);
    t.OnLoaded([](DetectorConfig& r) { return r.detectionDistance > 0.f ? std::string() : std::string("detectionDistance must be above 0"); });
}};
}  // namespace
