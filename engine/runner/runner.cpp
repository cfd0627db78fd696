#include "engine/runner/runner.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/core/file_output.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/sqlite_store.hpp"

namespace engine {

std::string RunnerControl::Play(const std::string& command) {
    ScriptCommand cmd;
    if (std::string error = ParseScriptCommand(command, verbs_, cmd); !error.empty()) return error;
    cmd.time = frameTime_;
    player_.Append(std::move(cmd));
    return std::string();
}

std::string ParseRunnerArguments(const RunnerArguments& arguments, RunnerOptions& options) {
    std::string error;
    if (arguments.dt) {
        double dt = 0;
        error = CheckNumber("--dt (seconds a frame)", *arguments.dt, kMinFrameSeconds, kMaxFrameSeconds, dt);
        if (!error.empty()) return error;
        options.dt = static_cast<float>(dt);
    }
    if (arguments.frames && arguments.seconds) return "--frames and --seconds cannot both be given";
    if (arguments.frames) {
        std::uint64_t frames = 0;
        error = CheckWholeNumber("--frames", *arguments.frames, 0, static_cast<std::uint64_t>(kMaxFrames), frames);
        if (!error.empty()) return error;
        options.frames = static_cast<long>(frames);
    }
    if (arguments.seconds) {
        double seconds = 0;
        error = CheckNumber("--seconds", *arguments.seconds, 0.0, kMaxRunSeconds, seconds);
        if (!error.empty()) return error;
        options.seconds = seconds;
    }
    if (arguments.seed) {
        std::uint64_t seed = 0;
        error = CheckWholeNumber("--seed", *arguments.seed, 0, std::numeric_limits<std::uint64_t>::max(), seed);
        if (!error.empty()) return error;
        options.seed = seed;
    }
    if (arguments.dataDir) options.dataDir = *arguments.dataDir;
    if (arguments.scriptPath) options.scriptPath = *arguments.scriptPath;
    if (arguments.reportPath) options.reportPath = *arguments.reportPath;
    return std::string();
}

namespace {

// Every message the runner prints goes through here: what it quotes of the input may hold any bytes.
void PrintError(const RunnerOptions& options, const std::string& message) {
    if (options.programName.empty()) std::fprintf(stderr, "%s\n", Printable(message).c_str());
    else std::fprintf(stderr, "%s: %s\n", options.programName.c_str(), Printable(message).c_str());
}

// Empty on success, else why the file could not be read.
std::string ReadFile(const std::string& path, std::string& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return "there is no such file";
    // A folder opens like a file and reads as empty: it would run as an empty script.
    if (status.type() == fs::file_type::directory) return "it is a folder, not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return "it could not be read to the end";
    out = ss.str();
    return std::string();
}

// The number of frames to run, or an error naming the options (checked here too, as options may be
// made by code rather than parsed from a command line).
std::string RunLength(const RunnerOptions& options, long& frames) {
    if (!(options.dt >= static_cast<float>(kMinFrameSeconds) && options.dt <= static_cast<float>(kMaxFrameSeconds)))
        return "--dt (seconds a frame) must be a number from " + FormatLimit(kMinFrameSeconds) + " to " + FormatLimit(kMaxFrameSeconds);
    frames = options.frameSource ? std::numeric_limits<long>::max() : 600;  // a window runs until it is closed
    if (options.frames) {
        if (*options.frames < 0 || *options.frames > kMaxFrames) return "--frames must be a whole number from 0 to " + std::to_string(kMaxFrames);
        frames = *options.frames;
    } else if (options.seconds) {
        const double seconds = *options.seconds;
        if (!(seconds >= 0.0 && seconds <= kMaxRunSeconds)) return "--seconds must be a number from 0 to " + FormatLimit(kMaxRunSeconds);
        const double count = std::ceil(seconds / static_cast<double>(options.dt) - 1e-9);
        if (count > static_cast<double>(kMaxFrames))
            return "--seconds " + FormatLimit(seconds) + " at --dt " + FormatLimit(options.dt) + " would be " + FormatLimit(count) +
                   " frames; at most " + std::to_string(kMaxFrames) + " frames are run";
        frames = std::max(0L, static_cast<long>(count));
    }
    return std::string();
}

}  // namespace

int RunHeadless(const RunnerOptions& options, RunnerGame& game) {
    long frames = 0;
    if (std::string error = RunLength(options, frames); !error.empty()) {
        PrintError(options, error);
        return kExitBadInput;
    }
    // The script is read and checked whole before anything runs.
    std::vector<ScriptCommand> commands;
    if (options.scriptPath) {
        std::string text;
        if (std::string why = ReadFile(*options.scriptPath, text); !why.empty()) {
            PrintError(options, "cannot read the script '" + *options.scriptPath + "': " + why);
            return kExitBadInput;
        }
        ScriptParseResult parsed = ParseScript(text, game.verbs);
        if (!parsed.error.empty()) {
            PrintError(options, *options.scriptPath + ": " + parsed.error);
            return kExitBadInput;
        }
        commands = std::move(parsed.commands);
    }

    DataDirResult dir = ResolveDataDir(options.dataDir, options.appFolder);
    if (!dir.error.empty()) {
        PrintError(options, dir.error);
        return kExitFailure;
    }
    std::string storeError;
    std::unique_ptr<SqliteStore> store = OpenStoreInDataDir(dir.path, storeError);
    if (!store) {
        PrintError(options, storeError);
        return kExitFailure;
    }

    int exitCode = kExitOk;
    nlohmann::ordered_json report;
    {
        World world;
        world.random.Seed(options.seed);
        const std::string storePath = store->Path();
        KeyValueStore& kv = world.AdoptSubsystem<KeyValueStore>(std::move(store));
        ScriptedTouchSource touches;
        world.AddSubsystem<Input>().SetSource(&touches);
        if (options.frameSource) options.frameSource->Attach(world, touches);
        if (game.install) game.install(world, dir.path);
        if (world.Scenes().SceneCount() > 0) world.Scenes().LoadScene(0);

        ScriptPlayer player(std::move(commands), game.verbs, touches);
        RunnerControl control(player, game.verbs);
        const std::string commandSource = options.scriptPath ? *options.scriptPath : game.controller ? game.controllerName : std::string("script");
        for (long f = 0; f < frames; ++f) {
            if (options.frameSource && !options.frameSource->BeforeFrame(world)) break;
            const double nextTime = world.time.unscaledTime + static_cast<double>(options.dt);
            if (game.controller) {
                control.SetFrameTime(nextTime);
                game.controller(world, control);
                if (control.Stopped()) break;
            }
            if (!player.BeforeFrame(world, nextTime, options.dt)) {
                PrintError(options, commandSource + ": " + player.Error());
                exitCode = kExitScriptStep;
                break;
            }
            world.Step(options.dt);
            if (options.frameSource) options.frameSource->AfterFrame(world);
            // A store that fails a read may hold the player's record behind the failure; the game then
            // writes nothing to it, and the run ends here rather than play on a record it never read.
            if (kv.FailedReads() > 0) {
                PrintError(options, "the store '" + storePath + "' could not be read (see above); the run stops and nothing more is written to it");
                exitCode = kExitFailure;
                break;
            }
        }
        if (options.frameSource && !options.frameSource->Finish(world) && exitCode == kExitOk) exitCode = kExitFailure;
        if (game.finish)
            if (const std::string failed = game.finish(world); !failed.empty()) {
                PrintError(options, failed);
                if (exitCode == kExitOk) exitCode = kExitFailure;
            }
        report = CoreReport(world);
        for (auto& [name, section] : game.report) report[name] = section(world);
        // A lost save matters more than a script step that could not be carried out: it wins exit code 3.
        if (const int failed = kv.FailedWrites(); failed > 0 && exitCode != kExitFailure) {
            PrintError(options, std::to_string(failed) + (failed == 1 ? " save" : " saves") + " to the store '" + storePath +
                       "' failed during the run (see above); what they held was not stored");
            exitCode = kExitFailure;
        }
    }

    if (options.reportPath) {
        // The store may hold any bytes (a kept unreadable record); the report shows them.
        ShowInvalidBytes(report);
        const std::string text = report.dump(2) + "\n";
        std::string error;
        if (*options.reportPath == "-") {
            errno = 0;
            std::cout << text << std::flush;
            if (!std::cout) error = std::string("cannot write the report to standard output: ") + std::strerror(errno != 0 ? errno : EIO);
        } else {
            error = WriteWholeFile(*options.reportPath, text, "the report");
        }
        if (!error.empty()) {
            PrintError(options, error);
            return exitCode == kExitOk ? kExitFailure : exitCode;
        }
    }
    return exitCode;
}

}  // namespace engine
