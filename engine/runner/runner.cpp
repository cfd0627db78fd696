/*
 * Plays one session of a game, from command-line texts to an exit code. ParseRunnerArguments turns
 * the texts into options; RunSession checks them, opens the store, has the game build its world
 * and steps it frame by frame. Scripted commands and those a controller plays through
 * RunnerControl reach the game through one ScriptPlayer, while a replay takes its touches from the
 * recording and compares the world's checksum on the way. The report is gathered while the world
 * still exists and written once it is gone.
 */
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

#include <stdlib.h>

#include "engine/core/file_output.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/sqlite_store.hpp"

namespace engine {

// The command gets the time of the coming frame, which RunSession sets just before it calls the
// controller. The player is asked about that same time right afterwards, so the command belongs to
// the frame about to run. A command that does not parse is returned as an error and nothing is
// queued.
std::string RunnerControl::Play(const std::string& command) {
    ScriptCommand cmd;
    if (std::string error = ParseScriptCommand(command, verbs_, cmd); !error.empty()) return error;
    cmd.time = frameTime_;
    player_.Append(std::move(cmd));
    return std::string();
}

// Only the arguments that were given change the options. They are stored one by one as they pass,
// so after an error the options may hold some of the new values and should not be run with.
std::string ParseRunnerArguments(const RunnerArguments& arguments, RunnerOptions& options) {
    std::string error;
    if (arguments.dt) {
        double dt = 0;
        error = CheckNumber("--dt (seconds a frame)", *arguments.dt, kMinFrameSeconds, kMaxFrameSeconds, dt);
        if (!error.empty()) return error;
        options.dt = static_cast<float>(dt);
    }
    // Each of the two sets the length of the run, so neither could be obeyed without ignoring the
    // other.
    if (arguments.frames && arguments.seconds) return "--frames and --seconds cannot both be given";
    if (arguments.frames) {
        std::uint64_t frames = 0;
        // The upper limit is checked while the number is still unsigned 64-bit, so the cast to
        // long below cannot change it.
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
    if (arguments.recordPath) options.recordPath = *arguments.recordPath;
    if (arguments.replayPath) options.replayPath = *arguments.replayPath;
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
    // The error_code form does not throw. A failure other than a missing file, such as a folder
    // that may not be entered, falls through to the open below, whose errno gives the reason.
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return "there is no such file";
    // A folder opens like a file and reads as empty: it would run as an empty script.
    if (status.type() == fs::file_type::directory) return "it is a folder, not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno);
    std::ostringstream ss;
    ss << in.rdbuf();
    // The input stream is what gets asked, not ss: copying an empty file sets the fail bit on ss
    // although nothing went wrong. An empty file therefore succeeds with an empty text.
    if (in.bad()) return "it could not be read to the end";
    out = ss.str();
    return std::string();
}

// The number of frames to run, or an error naming the options (checked here too, as options may be
// made by code rather than parsed from a command line).
std::string RunLength(const RunnerOptions& options, long& frames) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // limits are cast to float because dt is one: a limit given on the command line was rounded
    // the same way and still passes.
    if (!(options.dt >= static_cast<float>(kMinFrameSeconds) && options.dt <= static_cast<float>(kMaxFrameSeconds)))
        return "--dt (seconds a frame) must be a number from " + FormatLimit(kMinFrameSeconds) + " to " + FormatLimit(kMaxFrameSeconds);
    // Without a window and without either option the run is 600 frames, ten seconds at a dt of
    // 1/60.
    frames = options.frameSource ? std::numeric_limits<long>::max() : 600;  // a window runs until it is closed
    if (options.frames) {
        if (*options.frames < 0 || *options.frames > kMaxFrames) return "--frames must be a whole number from 0 to " + std::to_string(kMaxFrames);
        frames = *options.frames;
    } else if (options.seconds) {
        const double seconds = *options.seconds;
        if (!(seconds >= 0.0 && seconds <= kMaxRunSeconds)) return "--seconds must be a number from 0 to " + FormatLimit(kMaxRunSeconds);
        // A part of a frame counts as a whole one: 1 second at 0.3 is 3.33 frames, so 4 are run.
        // Taking off 1e-9 keeps a quotient that rounding left a hair above a whole number from
        // costing an extra frame.
        const double count = std::ceil(seconds / static_cast<double>(options.dt) - 1e-9);
        // Compared as a double, before the cast below: converting a double too large for a long is
        // undefined.
        if (count > static_cast<double>(kMaxFrames))
            return "--seconds " + FormatLimit(seconds) + " at --dt " + FormatLimit(options.dt) + " would be " + FormatLimit(count) +
                   " frames; at most " + std::to_string(kMaxFrames) + " frames are run";
        frames = std::max(0L, static_cast<long>(count));
    }
    return std::string();
}

}  // namespace

namespace {

// A folder of its own for a replay's store and files, removed at the end.
class ReplayFolder {
public:
    // An empty path means that Make was not called or did not succeed, and then there is nothing
    // to remove. Errors go into ec, as a destructor must not throw.
    ~ReplayFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Empty on success, else why not.
    std::string Make() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "roadsiege-replay-XXXXXX").string();
        // mkdtemp replaces the X's in the string it is given, hence the writable copy. path_ is
        // set only after it succeeds, so the destructor never removes a folder that was not made
        // here.
        if (!::mkdtemp(pattern.data())) return "cannot make a folder for the replay in '" + base.string() + "': " + std::strerror(errno);
        path_ = pattern;
        return std::string();
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A recording's file with a buffer of its own, large enough that a fast headless run writes to the
// disk a few times a second rather than every few frames (the recorder flushes it once a second).
class RecordingFile final : public std::ofstream {
public:
    explicit RecordingFile(const std::string& path) : buffer_(1 << 16) {
        // The buffer has to be set before the file is opened; a standard library may ignore one
        // that comes later.
        rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        open(path, std::ios::binary | std::ios::trunc);
    }

private:
    std::vector<char> buffer_;
};

// The options that a recording fixes, or that play instead of it.
std::string CheckReplayOptions(const RunnerOptions& options) {
    // --seed and --dt are not refused: RunSession puts the recording's values in their place.
    // --data-dir is allowed as well, under a condition of its own that RunSession checks.
    if (options.scriptPath) return "--replay plays the recording's own touches; leave out --script";
    if (options.frames || options.seconds) return "--replay plays to the recording's last frame; leave out --frames and --seconds";
    if (options.recordPath) return "--replay and --record cannot be used together";
    return std::string();
}

}  // namespace

// Until the world is built, a failure returns at once with its exit code. From then on a failure
// only sets exitCode and leaves the loop, so that the finishing steps and the report still happen.
// The first failure keeps its code, except that lost saves replace any other.
int RunSession(const RunnerOptions& options, RunnerGame& game) {
    long frames = 0;
    if (std::string error = RunLength(options, frames); !error.empty()) {
        PrintError(options, error);
        return kExitBadInput;
    }
    // The script, or the recording, is read and checked whole before anything runs.
    std::vector<ScriptCommand> commands;
    if (options.scriptPath) {
        std::string text;
        if (std::string why = ReadFile(*options.scriptPath, text); !why.empty()) {
            PrintError(options, "cannot read the script '" + *options.scriptPath + "': " + why);
            return kExitBadInput;
        }
        // Asked before the script is parsed, so that the user is pointed to --replay rather than
        // told of a bad first command.
        if (LooksLikeRecording(text)) {
            PrintError(options, *options.scriptPath + ": this is a recording, not a script: play it again with --replay " + *options.scriptPath);
            return kExitBadInput;
        }
        ScriptParseResult parsed = ParseScript(text, game.verbs);
        if (!parsed.error.empty()) {
            PrintError(options, *options.scriptPath + ": " + parsed.error);
            return kExitBadInput;
        }
        commands = std::move(parsed.commands);
    }
    std::optional<Recording> replay;
    // From here on dt and seed are used instead of the options' own, because a replay replaces
    // both with the recording's.
    float dt = options.dt;
    std::uint64_t seed = options.seed;
    if (options.replayPath) {
        if (std::string error = CheckReplayOptions(options); !error.empty()) {
            PrintError(options, error);
            return kExitBadInput;
        }
        std::string text;
        if (std::string why = ReadFile(*options.replayPath, text); !why.empty()) {
            PrintError(options, "cannot read the recording '" + *options.replayPath + "': " + why);
            return kExitBadInput;
        }
        replay.emplace();
        if (std::string error = ParseRecording(text, *replay); !error.empty()) {
            PrintError(options, *options.replayPath + ": " + error);
            return kExitBadInput;
        }
        if (!replay->contentChanges.empty()) {
            PrintError(options, *options.replayPath + ": the content was reloaded at frame " + std::to_string(replay->contentChanges.front().first) +
                                    " while this was recorded (--watch); a replay plays one content, so it cannot be played again");
            return kExitBadContent;
        }
        if (replay->content != game.contentHash) {
            PrintError(options, *options.replayPath + ": it was recorded with other content (its hash " + Quoted(replay->content) + ", this content's " +
                                    Quoted(game.contentHash) + "); replay it with --content naming the folder it was made with");
            return kExitBadContent;
        }
        // Only a notice: a recording that was cut short is still played, up to the last frame it
        // names.
        if (!replay->end)
            PrintError(options, *options.replayPath + ": the recording has no end (the game stopped before writing it); it plays to frame " +
                                    std::to_string(replay->Frames()) + ", the last it names");
        dt = replay->dt;
        seed = replay->seed;
        // Replaces the length that RunLength worked out. The cap is applied to the unsigned
        // number, so the result fits a long.
        frames = static_cast<long>(std::min<std::uint64_t>(replay->Frames(), static_cast<std::uint64_t>(kMaxFrames)));
    }

    // A replay keeps its store and files in a folder of its own unless told one, which must hold no
    // store yet: the replay starts from the recording's and would write over a player's save.
    ReplayFolder replayFolder;
    std::optional<std::string> dataDir = options.dataDir;
    if (replay) {
        if (dataDir) {
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::path(*dataDir) / kStoreFileName, ec)) {
                PrintError(options, "--data-dir " + *dataDir + " already holds a store; a replay starts from its recording's store, so give it a new folder");
                return kExitBadInput;
            }
        } else {
            // The folder object is declared ahead of the store and the world, so it is destroyed
            // after them and the files are removed only when nothing uses them any more.
            if (std::string error = replayFolder.Make(); !error.empty()) {
                PrintError(options, error);
                return kExitFailure;
            }
            dataDir = replayFolder.Path();
        }
    }

    DataDirResult dir = ResolveDataDir(dataDir, options.appFolder);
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
    // Filled before the game is built, so that whatever the game loads at its start is what the
    // recorded game found.
    if (replay)
        for (const auto& [key, value] : replay->store)
            if (!store->Set(key, value)) {
                PrintError(options, "cannot put the recording's store into '" + store->Path() + "'");
                return kExitFailure;
            }
    std::shared_ptr<std::ostream> recordFile;
    if (options.recordPath) {
        // Opened before anything is played: a path that cannot be written ends the run here rather
        // than after a game that was not recorded.
        auto file = std::make_shared<RecordingFile>(*options.recordPath);
        if (!*file) {
            PrintError(options, "cannot write the recording '" + *options.recordPath + "': " + std::strerror(errno));
            return kExitFailure;
        }
        recordFile = std::move(file);
    }

    int exitCode = kExitOk;
    nlohmann::ordered_json report;
    {
        World world;
        // Copied now because the store is moved into parts a few lines down, and later messages
        // still name its path.
        const std::string storePath = store->Path();
        ScriptedTouchSource touches;
        WorldParts parts;
        parts.seed = seed;
        parts.dt = dt;
        parts.store = std::move(store);
        parts.touches = &touches;
        parts.dataDir = dir.path;
        // With recordInMemory alone the file stays null and the recorder keeps only its text.
        parts.record.on = options.recordPath || options.recordInMemory;
        parts.record.madeBy = options.madeBy;
        parts.record.file = recordFile;
        if (options.frameSource) options.frameSource->Provide(parts, touches);
        std::optional<ReplayTouchSource> replayTouches;
        // Set after the frame source had its turn, so the recording's touches win over any source
        // it put there. The touch source keeps a reference to the recording, which must therefore
        // stay unchanged while the frames run.
        if (replay) parts.touches = &replayTouches.emplace(*replay);
        if (game.build) {
            game.build(world, std::move(parts));
        } else {
            // No game: the engine's own parts alone.
            world.random.Seed(parts.seed);
            // Whichever branch is taken, the world must end up owning a KeyValueStore: the line
            // after this block requires one, and its failure counts decide how the run ends.
            world.AdoptSubsystem<KeyValueStore>(std::move(parts.store));
            world.AddSubsystem<Input>().SetSource(parts.touches);
        }
        KeyValueStore& kv = world.Require<KeyValueStore>();
        if (options.frameSource) options.frameSource->Attach(world);
        if (world.Scenes().SceneCount() > 0) world.Scenes().LoadScene(0);

        ScriptPlayer player(std::move(commands), game.verbs, touches);
        RunnerControl control(player, game.verbs);
        // The name that a failed step is reported under: the script's path if there is one, else
        // the controller's name.
        const std::string commandSource = options.scriptPath ? *options.scriptPath : game.controller ? game.controllerName : std::string("script");
        std::size_t nextInput = 0, nextCheck = 0;
        std::uint64_t lastMatch = 0;
        for (long f = 0; f < frames; ++f) {
            // A frame source that declines the next frame, as when a window is closed, ends the
            // run without an error.
            if (options.frameSource && !options.frameSource->BeforeFrame(world)) break;
            if (game.betweenFrames) game.betweenFrames(world);
            // Worked out once and given to both the controller and the player, so that a command
            // played in this pass carries exactly the time the player then compares it with.
            const double nextTime = world.time.unscaledTime + static_cast<double>(dt);
            if (replay) {
                // The recording's console commands of the coming frame, as they ran before it.
                const std::uint64_t frame = world.time.frameCount + 1;
                // Goes forward only, through entries sorted by frame. With entries for frames 3
                // and 7 and frame 5 coming, 3 is already behind and 7 stops the loop, so nothing
                // runs until frame 7.
                for (; nextInput < replay->frames.size() && replay->frames[nextInput].frame <= frame; ++nextInput)
                    if (replay->frames[nextInput].frame == frame)
                        for (const std::string& name : replay->frames[nextInput].console)
                            if (!RunConsoleCommand(world, name, std::cout)) {
                                PrintError(options, *options.replayPath + ": frame " + std::to_string(frame) + ": the debug console has no command " + Quoted(name));
                                exitCode = kExitScriptStep;
                            }
                // The other failures in this loop break at once, so a code set by now can only
                // come from an unknown console command. The frame's remaining commands have still
                // been run, but the frame itself is not stepped.
                if (exitCode != kExitOk) break;
            }
            if (game.controller) {
                control.SetFrameTime(nextTime);
                game.controller(world, control);
                // Leaves before the player's turn, so commands the controller played in the same
                // call as its stop are not carried out.
                if (control.Stopped()) break;
            }
            // Has to come before StepFrame: the player puts its touches into the source that the
            // world's input reads during the frame.
            if (!player.BeforeFrame(world, nextTime, dt)) {
                PrintError(options, commandSource + ": " + player.Error());
                exitCode = kExitScriptStep;
                break;
            }
            world.StepFrame(dt);
            if (options.frameSource) options.frameSource->AfterFrame(world);
            // A store that fails a read may hold the player's record behind the failure; the game then
            // writes nothing to it, and the run ends here rather than play on a record it never read.
            if (kv.FailedReads() > 0) {
                PrintError(options, "the store '" + storePath + "' could not be read (see above); the run stops and nothing more is written to it");
                exitCode = kExitFailure;
                break;
            }
            // Compared after the step, since a check line holds the checksum after its frame.
            // Checks are in frame order, so only the next one needs looking at.
            if (replay && nextCheck < replay->checks.size() && replay->checks[nextCheck].first == world.time.frameCount) {
                // A game without a checksum function counts as 0 and so agrees only with checks
                // recorded as 0.
                const std::uint64_t sum = game.checksum ? game.checksum(world) : 0;
                if (sum != replay->checks[nextCheck].second) {
                    // lastMatch narrows down where it happened: if frame 30 agreed and frame 60
                    // does not, the two games parted somewhere in frames 31 to 60. It is 0 until a
                    // check has agreed, which no real frame can be, as they count from 1.
                    PrintError(options, *options.replayPath + ": the replay went another way than the recorded game: the world differs after frame " +
                                            std::to_string(world.time.frameCount) + " (" +
                                            (lastMatch ? "it was the same after frame " + std::to_string(lastMatch) : std::string("at the first check")) +
                                            "); the report is the replay's at that frame");
                    exitCode = kExitReplayDiverged;
                    break;
                }
                lastMatch = world.time.frameCount;
                ++nextCheck;
            }
        }
        // Called however the loop ended. Its failure becomes the exit code only if nothing went
        // wrong earlier; the game's finish and the recorder below follow the same rule.
        if (options.frameSource && !options.frameSource->Finish(world) && exitCode == kExitOk) exitCode = kExitFailure;
        // Comes before the report and the count of failed writes, so that a save made while
        // finishing is still part of both.
        if (game.finish)
            if (const std::string failed = game.finish(world); !failed.empty()) {
                PrintError(options, failed);
                if (exitCode == kExitOk) exitCode = kExitFailure;
            }
        if (Recorder* recorder = world.GetSubsystem<Recorder>()) {
            // Finish also runs for a recording kept only in memory, but an error is reported only
            // when a file was asked for.
            if (std::string error = recorder->Finish(world); !error.empty() && options.recordPath) {
                PrintError(options, "cannot write the recording '" + *options.recordPath + "': " + error);
                if (exitCode == kExitOk) exitCode = kExitFailure;
            }
        }
        report = CoreReport(world);
        // The game's sections are added after the shared ones, so a section with a shared name,
        // such as "store", would replace it.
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
        // dump throws on invalid UTF-8 by default, so the bytes must have been made readable
        // first.
        const std::string text = report.dump(2) + "\n";
        std::string error;
        if (*options.reportPath == "-") {
            // Streams need not set errno when they fail. Clearing it keeps an old error from being
            // named as the cause, and EIO stands in when none was set.
            errno = 0;
            // Flushed here so that a full disk or a closed pipe shows in the stream's state while
            // it can still be reported.
            std::cout << text << std::flush;
            if (!std::cout) error = std::string("cannot write the report to standard output: ") + std::strerror(errno != 0 ? errno : EIO);
        } else {
            error = WriteWholeFile(*options.reportPath, text, "the report");
        }
        if (!error.empty()) {
            PrintError(options, error);
            // A report that could not be written does not hide an earlier result: a replay that
            // diverged still returns kExitReplayDiverged.
            return exitCode == kExitOk ? kExitFailure : exitCode;
        }
    }
    return exitCode;
}

}  // namespace engine
