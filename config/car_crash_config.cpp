/*
 * Registers the crash record during static initialisation so that content data can fill its two
 * pointers by field name; neither is marked required.
 */
#include "config/car_crash_config.hpp"

#include "config/money_spawner_canvas_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<Quarrix::Roadsiege::CarCrashConfig> kCarCrashConfigType{"CarCrashConfig", [](auto& t) {
    t.Field("carExplosionEffect", &Quarrix::Roadsiege::CarCrashConfig::carExplosionEffect)
        .Field("moneySpawnerCanvasConfig", &Quarrix::Roadsiege::CarCrashConfig::moneySpawnerCanvasConfig);
}};
}  // namespace
