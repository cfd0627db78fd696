/*
 * Describes the car record to the reflection layer, tying four content keys to the members that
 * hold them and marking each one required.
 */
#include "config/car_config.hpp"

#include "config/car_crash_config.hpp"
#include "config/car_move_config.hpp"
#include "config/hp_config.hpp"
#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<Quarrix::Roadsiege::CarConfig> kCarConfigType{"CarConfig", [](auto& t) {
    // The strings are what content files spell, so changing one means changing those files too.
    t.Field("hpConfig", &Quarrix::Roadsiege::CarConfig::hpConfig).Required()
        .Field("moveConfig", &Quarrix::Roadsiege::CarConfig::moveConfig).Required()
        .Field("carMoveToCellConfig", &Quarrix::Roadsiege::CarConfig::carMoveToCellConfig).Required()
        .Field("carCrashConfig", &Quarrix::Roadsiege::CarConfig::carCrashConfig).Required();
}};
}  // namespace
