/*
 * Registers the core config record with both its references required; the campaign checks still
 * test each for null before following it.
 */
#include "config/core_config.hpp"

#include "config/campaign.hpp"
#include "config/merge_config.hpp"
#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<Quarrix::CoreConfig> kCoreConfigType{"CoreConfig", [](auto& t) {
    t.Field("campaign", &Quarrix::CoreConfig::campaign).Required()
        .Field("coreMergeConfig", &Quarrix::CoreConfig::coreMergeConfig).Required();
}};
}  // namespace
