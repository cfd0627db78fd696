#pragma once
// The headless runner: the game's scene list stepped with a fixed frame time and a seeded random
// source, touches from a script, and a JSON report at the end. Every run with the same arguments
// and data folder is the same run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runner/report.hpp"
#include "engine/runner/script.hpp"

namespace engine {

class World;

struct RunnerOptions {
    // The game's folder name under the platform's data folder (see ResolveDataDir).
    std::string appFolder;
    float dt = 1.f / 60.f;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::optional<std::string> dataDir;
    std::optional<std::string> scriptPath;
    std::optional<std::string> reportPath;  // "-" for standard output
};

// What the game adds to the runner.
struct RunnerGame {
    // Registers the game's subsystems and scene list; the store, input and random seed are set up.
    std::function<void(World& world, const std::string& dataDir)> install;
    ScriptVerbs verbs;
    // Report sections after "frame", "time" and "store", in this order.
    std::vector<std::pair<std::string, std::function<nlohmann::ordered_json(World&)>>> report;
};

enum RunnerExit : int {
    kExitOk = 0,
    kExitFailure = 1,     // the data folder or the store could not be used, the report not written
    kExitBadInput = 2,    // bad arguments or a bad script line, found before anything ran
    kExitScriptStep = 3,  // a script command could not be carried out when its time came
    kExitBadContent = 4,  // the content folder could not be loaded; nothing ran and nothing was stored
};

int RunHeadless(const RunnerOptions& options, RunnerGame& game);

}  // namespace engine
