#pragma once
// The headless runner's script: plain text, one command a line, '#' starts a comment, times in
// seconds from the start of the run:
//   at T touch PHASE X Y         a raw touch of finger 0 (began, moved, stationary, ended, cancelled)
//   at T tap X Y                 began, then ended one frame later
//   at T drag X1 Y1 X2 Y2 D      began at the first point, moved in a straight line each frame for D
//                                seconds, held one frame, ended at the second point
// The game adds verbs of its own (ScriptVerbs) that resolve to a tap or a drag when their time comes.
// Screen positions are pixels with the origin bottom-left.
#include <functional>
#include <map>
#include <optional>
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

struct ScriptVerb {
    std::string usage;  // e.g. "press NAME", shown in errors
    std::size_t argCount = 0;
    // Checks the arguments before anything runs; returns an error text, empty if fine.
    std::function<std::string(const std::vector<std::string>& args)> check;
    std::function<VerbResult(World& world, const std::vector<std::string>& args)> resolve;
};

using ScriptVerbs = std::map<std::string, ScriptVerb, std::less<>>;

struct ScriptCommand {
    double time = 0.0;
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::optional<Gesture> gesture;  // set for the built-in verbs at parse time
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;  // in time order (stable for equal times)
    std::string error;                    // "line N: ..." for the first bad line
};

ScriptParseResult ParseScript(const std::string& text, const ScriptVerbs& verbs);

// Plays the commands into a scripted touch source, one frame at a time.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptCommand> commands, const ScriptVerbs& verbs, ScriptedTouchSource& touches)
        : commands_(std::move(commands)), verbs_(verbs), touches_(touches) {}

    // Called before each frame with the time that frame will have. Returns false (with Error()) if a
    // command could not be carried out.
    bool BeforeFrame(World& world, double frameTime, float dt);
    const std::string& Error() const { return error_; }
    bool Finished() const { return next_ >= commands_.size() && active_.empty(); }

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
