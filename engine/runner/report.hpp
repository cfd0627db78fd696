#pragma once
// The part of the runner's report every game shares: "frame", "time", "saveErrors" (writes to the
// store that failed) and "store" (every key of the world's store, as text). The headless runner and the browser page's hook both start from it.
#include <nlohmann/json.hpp>

namespace engine {

class World;

nlohmann::ordered_json CoreReport(World& world);

}  // namespace engine
