#pragma once
// The part of the runner's report every game shares: "frame", "time", "saveErrors" (writes to the
// store that failed) and "store" (every key of the world's store, as text). The headless runner and the browser page's hook both start from it.
#include <nlohmann/json.hpp>

namespace engine {

class World;

nlohmann::ordered_json CoreReport(World& world);

// The value with every text and key made valid UTF-8 (the bytes that are not shown as \xNN, see
// ValidUtf8): a report holds what the store holds, whatever bytes those are, and a JSON writer refuses
// invalid UTF-8 outright.
void ShowInvalidBytes(nlohmann::ordered_json& value);

}  // namespace engine
