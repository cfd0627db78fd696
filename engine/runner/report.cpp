/*
 * Builds the part of a report that comes from the world alone, and makes a JSON value's texts and
 * keys fit to be written out. CoreReport copies the store's bytes as they are, so ShowInvalidBytes
 * has to run on the finished report before it is dumped.
 */
#include "engine/runner/report.hpp"

#include "engine/core/world.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/store/key_value_store.hpp"

namespace engine {

// Works in place and from the inside out: by the time an object's keys are looked at, the values
// under them are already done. Numbers, booleans and null pass through untouched.
void ShowInvalidBytes(nlohmann::ordered_json& value) {
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        if (std::string valid = ValidUtf8(text); valid != text) text = std::move(valid);
    } else if (value.is_array()) {
        for (auto& element : value) ShowInvalidBytes(element);
    } else if (value.is_object()) {
        bool keysValid = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            ShowInvalidBytes(it.value());
            keysValid = keysValid && ValidUtf8(it.key()) == it.key();
        }
        if (keysValid) return;
        // Keys cannot be changed in place: the object is rebuilt in its order.
        nlohmann::ordered_json rebuilt = nlohmann::ordered_json::object();
        for (auto it = value.begin(); it != value.end(); ++it) rebuilt[ValidUtf8(it.key())] = std::move(it.value());
        value = std::move(rebuilt);
    }
}

nlohmann::ordered_json CoreReport(World& world) {
    nlohmann::ordered_json report;
    report["frame"] = world.time.frameCount;
    report["time"] = world.time.unscaledTime;
    const KeyValueStore* kv = world.GetSubsystem<KeyValueStore>();
    // A world without a store reports no failed writes and an empty object, so both keys are there
    // either way.
    report["saveErrors"] = kv ? kv->FailedWrites() : 0;
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    if (kv)
        for (const auto& [k, v] : kv->All()) store[k] = v;
    report["store"] = std::move(store);
    return report;
}

}  // namespace engine
