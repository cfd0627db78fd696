/*
 * Registers the record that ties levels, merging and rewards together; the first two are required,
 * while the rewards pointer may stay null.
 */
#include "config/core_config.hpp"

#include "config/merge_config.hpp"
#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<Quarrix::CoreConfig> kCoreConfigType{"CoreConfig", [](auto& t) {
    t.Field("levels", &Quarrix::CoreConfig::levels).Required()
        .Field("coreMergeConfig", &Quarrix::CoreConfig::coreMergeConfig).Required()
        .Field("levelRewardsConfig", &Quarrix::CoreConfig::levelRewardsConfig);
}};
}  // namespace
