/*
 * Builds the report's shared opening as ordered JSON, so keys keep their insertion order and
 * sections added later follow them; a world without a store gives 0 errors and an empty object.
 */
#include "engine/runner/report.hpp"

#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"

namespace engine {

nlohmann::ordered_json CoreReport(World& world) {
    nlohmann::ordered_json report;
    report["frame"] = world.time.frameCount;
    report["time"] = world.time.unscaledTime;
    const KeyValueStore* kv = world.GetSubsystem<KeyValueStore>();
    report["saveErrors"] = kv ? kv->FailedWrites() : 0;
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    if (kv)
        for (const auto& [k, v] : kv->All()) store[k] = v;
    report["store"] = std::move(store);
    return report;
}

}  // namespace engine
