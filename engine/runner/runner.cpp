#include "engine/runner/runner.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/sqlite_store.hpp"

namespace engine {

namespace {
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

int RunHeadless(const RunnerOptions& options, RunnerGame& game) {
    if (!(options.dt > 0.f) || !std::isfinite(options.dt)) {
        std::fprintf(stderr, "roadsiege: --dt must be a positive number of seconds\n");
        return kExitBadInput;
    }
    // The script is read and checked whole before anything runs.
    std::vector<ScriptCommand> commands;
    if (options.scriptPath) {
        std::string text;
        if (!ReadFile(*options.scriptPath, text)) {
            std::fprintf(stderr, "roadsiege: cannot read the script '%s'\n", options.scriptPath->c_str());
            return kExitBadInput;
        }
        ScriptParseResult parsed = ParseScript(text, game.verbs);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "roadsiege: %s: %s\n", options.scriptPath->c_str(), parsed.error.c_str());
            return kExitBadInput;
        }
        commands = std::move(parsed.commands);
    }

    DataDirResult dir = ResolveDataDir(options.dataDir, options.appFolder);
    if (!dir.error.empty()) {
        std::fprintf(stderr, "roadsiege: %s\n", dir.error.c_str());
        return kExitFailure;
    }
    std::string storeError;
    std::unique_ptr<SqliteStore> store = OpenStoreInDataDir(dir.path, storeError);
    if (!store) {
        std::fprintf(stderr, "roadsiege: %s\n", storeError.c_str());
        return kExitFailure;
    }

    long frames = 600;
    if (options.frames) frames = *options.frames;
    else if (options.seconds) frames = std::lround(std::ceil(*options.seconds / options.dt - 1e-9));

    int exitCode = kExitOk;
    nlohmann::ordered_json report;
    {
        World world;
        world.random.Seed(options.seed);
        world.AdoptSubsystem<KeyValueStore>(std::move(store));
        ScriptedTouchSource touches;
        world.AddSubsystem<Input>().SetSource(&touches);
        if (game.install) game.install(world, dir.path);
        if (world.Scenes().SceneCount() > 0) world.Scenes().LoadScene(0);

        ScriptPlayer player(std::move(commands), game.verbs, touches);
        for (long f = 0; f < frames; ++f) {
            const double nextTime = world.time.unscaledTime + static_cast<double>(options.dt);
            if (!player.BeforeFrame(world, nextTime, options.dt)) {
                std::fprintf(stderr, "roadsiege: %s: %s\n", options.scriptPath ? options.scriptPath->c_str() : "script", player.Error().c_str());
                exitCode = kExitScriptStep;
                break;
            }
            world.Step(options.dt);
        }
        report = CoreReport(world);
        for (auto& [name, section] : game.report) report[name] = section(world);
    }

    if (options.reportPath) {
        const std::string text = report.dump(2) + "\n";
        if (*options.reportPath == "-") {
            std::cout << text;
        } else {
            std::ofstream out(*options.reportPath, std::ios::binary | std::ios::trunc);
            if (!(out << text)) {
                std::fprintf(stderr, "roadsiege: cannot write the report '%s'\n", options.reportPath->c_str());
                return exitCode == kExitOk ? kExitFailure : exitCode;
            }
        }
    }
    return exitCode;
}

}  // namespace engine
