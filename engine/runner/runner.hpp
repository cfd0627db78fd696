#pragma once
// The headless runner: the game's scene list stepped with a fixed frame time and a seeded random
// source, touches from a script, and a JSON report at the end. Every run with the same arguments
// and data folder is the same run.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runner/report.hpp"
#include "engine/runner/recording.hpp"
#include "engine/runner/script.hpp"
#include "engine/runner/world_parts.hpp"

namespace engine {

class World;
class ScriptedTouchSource;

// A front end that shows the run (the window): it brings its parts of the world (its touches, sound
// and haptics), and the runner asks it before each frame whether to go on, tells it after each frame
// and at the end. The store, the script, the fixed frame time and the report stay the runner's, so a
// shown run plays exactly as a headless one.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Before the world is built: the front end's parts go into `parts`. The script's touches are
    // played into `script`; the front end decides how they reach the input (its touches replace
    // parts.touches, or leave it to the script's).
    virtual void Provide(WorldParts& parts, ScriptedTouchSource& script) = 0;
    // Once the world is built, before its first scene loads.
    virtual void Attach(World& world) = 0;
    // Before each frame (it may wait for the frame's time); false ends the run (the window closed).
    virtual bool BeforeFrame(World& world) = 0;
    virtual void AfterFrame(World& world) = 0;
    // After the last frame, before the report; false (with a message printed) fails the run.
    virtual bool Finish(World& world) = 0;
};

struct RunnerOptions {
    // The game's folder name under the platform's data folder (see ResolveDataDir).
    std::string appFolder;
    // What the runner's messages on stderr start with ("NAME: ..."); none when empty.
    std::string programName;
    float dt = 1.f / 60.f;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::optional<std::string> dataDir;
    std::optional<std::string> scriptPath;
    std::optional<std::string> reportPath;  // "-" for standard output
    // The play recorded into this file as it goes (see engine/runner/recording.hpp).
    std::optional<std::string> recordPath;
    // Recorded in memory even without a file (the window: a key saves the recording so far).
    bool recordInMemory = false;
    // Plays this recording again instead of a script: its seed, frame time, store and input, up to its
    // last frame.
    std::optional<std::string> replayPath;
    // What a recording says it was made by.
    std::string madeBy = "runner";
    // None: headless. With one and neither frames nor seconds, the run lasts until it says stop.
    FrameSource* frameSource = nullptr;
};

// The accepted ranges of the options.
inline constexpr double kMinFrameSeconds = 1e-4;   // --dt
inline constexpr double kMaxFrameSeconds = 1.0;
inline constexpr long kMaxFrames = 100000000;      // --frames, and --seconds divided by --dt
inline constexpr double kMaxRunSeconds = 1e6;      // --seconds

// The options as typed on the command line, before checking.
struct RunnerArguments {
    std::optional<std::string> dt, frames, seconds, seed, dataDir, scriptPath, reportPath, recordPath, replayPath;
};

// Parses and range-checks every option once into options. Empty on success, else a message naming the
// option, what was given (printable) and the accepted range.
std::string ParseRunnerArguments(const RunnerArguments& arguments, RunnerOptions& options);

// What a controller may do before a frame: play the game's verbs as a script would, at this frame's
// time, and end the run.
class RunnerControl {
public:
    RunnerControl(ScriptPlayer& player, const ScriptVerbs& verbs) : player_(player), verbs_(verbs) {}

    // Plays a command as written after "at T" in a script ("press FightButton", "dragcell 0 0 1 0 0.5"),
    // starting with the coming frame. Empty on success, else why it was refused (as for a script line).
    std::string Play(const std::string& command);
    // A gesture is still being played or a command waits: a touch started now would cut into it.
    bool Busy() const { return !player_.Finished(); }
    // Ends the run before the coming frame; the report is written as at the end of any run.
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }
    // The run's time the coming frame will have.
    double FrameTime() const { return frameTime_; }
    void SetFrameTime(double time) { frameTime_ = time; }

private:
    ScriptPlayer& player_;
    const ScriptVerbs& verbs_;
    double frameTime_ = 0.0;
    bool stopped_ = false;
};

// What the game adds to the runner.
struct RunnerGame {
    // Builds the game's world from the front end's parts (seed, store, touches, sound, haptics, data
    // folder, recording): every subsystem and the scene list. The runner then loads scene 0.
    std::function<void(World& world, WorldParts parts)> build;
    ScriptVerbs verbs;
    // Report sections after "frame", "time", "saveErrors" and "store", in this order.
    std::vector<std::pair<std::string, std::function<nlohmann::ordered_json(World&)>>> report;
    // Optional: plays the game instead of a script. Called before every frame, before the script
    // player starts that frame's commands, so what it plays starts in that very frame. Its commands'
    // failures are reported under controllerName.
    std::function<void(World& world, RunnerControl& control)> controller;
    std::string controllerName = "controller";
    // Optional: after the last frame, before the report. A message (a file of the game's that could
    // not be written to the end) is printed and ends the run with kExitFailure.
    std::function<std::string(World& world)> finish;
    // Optional: called before every frame, ahead of the controller (the window's reload of edited
    // content).
    std::function<void(World& world)> betweenFrames;
    // The content's hash, which a recording carries and a replay must match.
    std::string contentHash;
    // The world's state summed up, for a recording's checks and a replay's comparison of them.
    WorldChecksum checksum;
};

enum RunnerExit : int {
    kExitOk = 0,
    kExitFailure = 1,     // the data folder or the store could not be used (also a read or a save that failed during the run), or the report not written
    kExitBadInput = 2,    // bad arguments (an option out of its range) or a bad script line, found before anything ran
    kExitScriptStep = 3,  // a script command could not be carried out when its time came
    kExitBadContent = 4,  // the content folder could not be loaded, or a replay's content is not its recording's; nothing ran and nothing was stored
    kExitReplayDiverged = 5,  // a replay went another way than its recording (a checksum differed)
};

// Runs one session of the game: checks the options, reads the script (or the recording to replay),
// opens the data folder's store, builds the world through the game, steps it frame after frame with
// the fixed frame time (through the front end, when there is one), and writes the report. Returns the
// exit code.
int RunSession(const RunnerOptions& options, RunnerGame& game);

}  // namespace engine
