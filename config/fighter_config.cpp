/*
 * Registers the records of a fighter kind with the fields, bounds and references that content
 * files may give them. GeneralFighterConfig ties the move, attack, hit point, death and colouring
 * records together by pointer, while DetectorConfig stands alone.
 */
#include "config/fighter_config.hpp"

#include "config/hp_config.hpp"
#include "config/money_spawner_canvas_config.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/material.hpp"

// The types as content files name them.
namespace {
const engine::reflect::RecordType<FighterMoveConfig> kFighterMoveConfigType{"FighterMoveConfig", [](auto& t) {
    // The walking speed has a lower bound above zero, whereas the animation speed may be 0, which
    // holds the run clip still.
    t.Field("speed", &FighterMoveConfig::speed).Range(0.01, 100).Field("animationSpeed", &FighterMoveConfig::animationSpeed).Range(0, 100);
}};
const engine::reflect::RecordType<FighterAttackConfig> kFighterAttackConfigType{"FighterAttackConfig", [](auto& t) {
    t.Field("damage", &FighterAttackConfig::damage).Range(0.01, 1000000).Field("attackSpeed", &FighterAttackConfig::attackSpeed).Range(0.05, 20);
}};
const engine::reflect::RecordType<FighterDeathConfig> kFighterDeathConfigType{"FighterDeathConfig", [](auto& t) {
    // Unlike the sub-records of GeneralFighterConfig, these three references are not marked
    // MustBeSet, and their accessors hand out the pointer itself, so a reader has to allow for an
    // empty one.
    t.Field("hideTimeAfterDie", &FighterDeathConfig::hideTimeAfterDie).Range(0, 60)
        .Field("deathMaterial", &FighterDeathConfig::deathMaterial)
        .Field("deathFighterEffect", &FighterDeathConfig::deathFighterEffect)
        .Field("moneySpawnerCanvasConfig", &FighterDeathConfig::moneySpawnerCanvasConfig);
}};
const engine::reflect::RecordType<FighterColoringConfig> kFighterColoringConfigType{"FighterColoringConfig", [](auto& t) {
    t.Field("hitMaterial", &FighterColoringConfig::hitMaterial).Field("hitEffectTime", &FighterColoringConfig::hitEffectTime).Range(0, 10);
}};
const engine::reflect::RecordType<GeneralFighterConfig> kGeneralFighterConfigType{"GeneralFighterConfig", [](auto& t) {
    // MoveConfig() and the other four record accessors dereference their pointers without a test.
    // MustBeSet on each of the five is what upholds that: dropping one would let a null through to
    // be dereferenced. A death may pay 0 money, but not a negative sum.
    t.Field("deathMoneyValue", &GeneralFighterConfig::deathMoneyValue).Range(0, 1000000)
        .Field("moveConfig", &GeneralFighterConfig::moveConfig).Required().MustBeSet()
        .Field("attackConfig", &GeneralFighterConfig::attackConfig).Required().MustBeSet()
        .Field("hpConfig", &GeneralFighterConfig::hpConfig).Required().MustBeSet()
        .Field("fighterDeathConfig", &GeneralFighterConfig::fighterDeathConfig).Required().MustBeSet()
        .Field("fighterColoringConfig", &GeneralFighterConfig::fighterColoringConfig).Required().MustBeSet();
}};
const engine::reflect::RecordType<DetectorConfig> kDetectorConfigType{"DetectorConfig", [](auto& t) {
    t.Field("detectionDistance", &DetectorConfig::detectionDistance).Range(0.01, 1000);
}};
}  // namespace
