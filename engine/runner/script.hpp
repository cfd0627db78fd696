#pragma once
// The headless runner's script: plain text, one command a line, '#' starts a comment, times in
// seconds from the start of the run:
//   at T touch PHASE X Y         a raw touch of finger 0 (began, moved, stationary, ended, cancelled)
//   at T tap X Y                 began, then ended one frame later
//   at T drag X1 Y1 X2 Y2 D      began at the first point, moved in a straight line each frame for D
//                                seconds, held one frame, ended at the second point
// The game adds verbs of its own (ScriptVerbs) that resolve to a tap or a drag when their time comes.
// Screen positions are pixels with the origin bottom-left, from -100000 to 100000; times from 0 to
// 1000000000 seconds; durations from 0 to 3600 seconds.
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/touch.hpp"

namespace engine {

class World;

struct TapGesture {
    Vec2 at{0.f};
};
struct DragGesture {
    Vec2 from{0.f};
    Vec2 to{0.f};
    float seconds = 0.f;
};
struct RawTouch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 at{0.f};
};
using Gesture = std::variant<TapGesture, DragGesture, RawTouch>;

// What a game verb resolves to when its time comes: a gesture, or a message that stops the run, or
// done when the verb did its work at once and has nothing to play (a console command).
struct VerbResult {
    std::optional<Gesture> gesture;
    std::string error;
    bool done = false;
};

// The ranges of the built-in numbers; game verbs taking the same kinds of number use them too.
inline constexpr double kScriptMaxTime = 1e9;         // seconds from the start of the run
inline constexpr double kScriptMaxDuration = 3600.0;  // seconds a gesture lasts
inline constexpr double kScriptScreenExtent = 1e5;    // pixels either side of the origin

// One argument of a command. Every number is parsed and held against its range once, when the
// script is read; a line that fails names the argument and the range (exit code 2).
struct ScriptParam {
    enum class Kind { Name, WholeNumber, Number };
    std::string name;  // as in the usage, e.g. "C1"
    Kind kind = Kind::Name;
    // A number's accepted range, both ends included. A whole number's range starts at 0 or above and
    // fits an int.
    double min = 0.0;
    double max = 0.0;
};

// A command's arguments: as written, and the value of each number among them.
struct ScriptArgs {
    std::vector<std::string> text;
    std::vector<double> number;  // one per argument; 0 for a name

    std::size_t size() const { return text.size(); }
    const std::string& operator[](std::size_t i) const { return text[i]; }
    int Whole(std::size_t i) const { return static_cast<int>(number[i]); }
    float Float(std::size_t i) const { return static_cast<float>(number[i]); }
};

struct ScriptVerb {
    std::string usage;                // e.g. "press NAME", shown in errors
    std::vector<ScriptParam> params;  // the arguments, in order
    // Called when the command's time comes, with arguments already checked.
    std::function<VerbResult(World& world, const ScriptArgs& args)> resolve;
};

using ScriptVerbs = std::map<std::string, ScriptVerb, std::less<>>;

struct ScriptCommand {
    double time = 0.0;
    int line = 0;
    std::string verb;
    ScriptArgs args;
    std::optional<Gesture> gesture;  // set for the built-in verbs at parse time
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;  // in time order (stable for equal times)
    std::string error;                    // "line N: ..." for the first bad line
};

ScriptParseResult ParseScript(const std::string& text, const ScriptVerbs& verbs);

// Runs a debug console command (a script's "console NAME", a recording's) and writes what it logs to
// `out`, one message a line (warnings and errors with their level in front). False when the console has
// no such command.
bool RunConsoleCommand(World& world, std::string_view name, std::ostream& out);

// One command as it is written after "at T" ("press FightButton"), checked as a script line is; empty
// on success (out then holds it, its time and line left for the caller), else what is wrong.
std::string ParseScriptCommand(const std::string& command, const ScriptVerbs& verbs, ScriptCommand& out);

// Plays the commands into a scripted touch source, one frame at a time. Commands may be appended while
// it plays (a controller deciding as the game goes); a command without a script line (line 0) names
// none in its errors.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptCommand> commands, const ScriptVerbs& verbs, ScriptedTouchSource& touches)
        : commands_(std::move(commands)), verbs_(verbs), touches_(touches) {}

    // Called before each frame with the time that frame will have. Returns false (with Error()) if a
    // command could not be carried out.
    bool BeforeFrame(World& world, double frameTime, float dt);
    const std::string& Error() const { return error_; }
    bool Finished() const { return next_ >= commands_.size() && active_.empty(); }
    // Adds a command among those still to play, after those of the same time; one whose time has come
    // starts with the next BeforeFrame.
    void Append(ScriptCommand command);

private:
    struct Active {
        Gesture gesture;
        int frame = 0;  // frames played of it so far
    };
    bool Advance(Active& a, float dt);  // true when the gesture is over

    std::vector<ScriptCommand> commands_;
    const ScriptVerbs& verbs_;
    ScriptedTouchSource& touches_;
    std::size_t next_ = 0;
    std::vector<Active> active_;
    std::string error_;
};

}  // namespace engine
