/*
 * Turns script text into timed touch gestures and plays them into a scripted touch source, one
 * frame at a time. Parsing splits each line into words, checks every argument against its
 * parameter and stores a ready gesture for the built-in verbs; game verbs keep only their checked
 * arguments, because they are resolved against the world when their time comes. The player relies
 * on commands being in time order, which both the parser and Append maintain. Gestures that last
 * longer than one frame wait in an active list and move one step per BeforeFrame call.
 */
#include "engine/runner/script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/services/debug_console.hpp"

namespace engine {
namespace {

// Splits on any run of whitespace. There is no quoting, so an argument can't contain a space.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

ScriptParam Coordinate(const char* name) { return {name, ScriptParam::Kind::Number, -kScriptScreenExtent, kScriptScreenExtent}; }
ScriptParam Duration(const char* name) { return {name, ScriptParam::Kind::Number, 0.0, kScriptMaxDuration}; }

// Every argument against its parameter; an error names the argument, the verb and the range.
std::string CheckArgs(const std::string& verb, const std::string& usage, const std::vector<ScriptParam>& params,
                      const std::vector<std::string>& text, ScriptArgs& args) {
    // The counts must match before the loop, which indexes text and params together; callers then
    // read a[0], a[1] and so on without checking again.
    if (text.size() != params.size()) return "usage: at T " + usage;
    args.text = text;
    args.number.assign(text.size(), 0.0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ScriptParam& p = params[i];
        const std::string what = p.name + " of " + verb;
        std::string error;
        if (p.kind == ScriptParam::Kind::Number) {
            error = CheckNumber(what, text[i], p.min, p.max, args.number[i]);
        } else if (p.kind == ScriptParam::Kind::WholeNumber) {
            std::uint64_t value = 0;
            // The casts to unsigned need a range that starts at 0 or above.
            error = CheckWholeNumber(what, text[i], static_cast<std::uint64_t>(p.min), static_cast<std::uint64_t>(p.max), value);
            args.number[i] = static_cast<double>(value);
        }
        if (!error.empty()) return error;
    }
    return {};
}

std::string ParseBuiltin(const std::string& verb, const std::vector<std::string>& text, std::optional<Gesture>& gesture) {
    ScriptArgs a;
    if (verb == "touch") {
        static const std::vector<ScriptParam> params = {{"PHASE"}, Coordinate("X"), Coordinate("Y")};
        if (auto e = CheckArgs(verb, "touch PHASE X Y", params, text, a); !e.empty()) return e;
        // CheckArgs puts no limit on a Name, so the phase word is checked here, while the script
        // is read and not in mid-run.
        auto phase = TouchPhaseFromString(a[0]);
        if (!phase) return "unknown touch phase " + Quoted(a[0]) + " (began, moved, stationary, ended or cancelled)";
        gesture = RawTouch{*phase, Vec2(a.Float(1), a.Float(2))};
        return {};
    }
    if (verb == "tap") {
        static const std::vector<ScriptParam> params = {Coordinate("X"), Coordinate("Y")};
        if (auto e = CheckArgs(verb, "tap X Y", params, text, a); !e.empty()) return e;
        gesture = TapGesture{Vec2(a.Float(0), a.Float(1))};
        return {};
    }
    if (verb == "drag") {
        static const std::vector<ScriptParam> params = {Coordinate("X1"), Coordinate("Y1"), Coordinate("X2"), Coordinate("Y2"),
                                                        Duration("D")};
        if (auto e = CheckArgs(verb, "drag X1 Y1 X2 Y2 D", params, text, a); !e.empty()) return e;
        gesture = DragGesture{Vec2(a.Float(0), a.Float(1)), Vec2(a.Float(2), a.Float(3)), a.Float(4)};
        return {};
    }
    return "unknown command " + Quoted(verb);
}

// tokens: the verb and its arguments.
std::string ParseVerb(const std::vector<std::string>& tokens, const ScriptVerbs& verbs, ScriptCommand& cmd) {
    cmd.verb = tokens[0];
    const std::vector<std::string> args(tokens.begin() + 1, tokens.end());
    // Game verbs are looked up first, so one called "tap" would replace the built-in. Their
    // gesture stays empty, which is how BeforeFrame knows to call resolve.
    if (auto it = verbs.find(cmd.verb); it != verbs.end()) return CheckArgs(cmd.verb, it->second.usage, it->second.params, args, cmd.args);
    return ParseBuiltin(cmd.verb, args, cmd.gesture);
}

}  // namespace

std::string ParseScriptCommand(const std::string& command, const ScriptVerbs& verbs, ScriptCommand& out) {
    const std::vector<std::string> tokens = Tokens(command);
    if (tokens.empty()) return "expected a command, found nothing";
    // Parsed into a local so that out is untouched on failure. On success the whole command is
    // replaced, time and line back to 0 included, so a caller sets those afterwards.
    ScriptCommand cmd;
    if (std::string e = ParseVerb(tokens, verbs, cmd); !e.empty()) return e;
    out = std::move(cmd);
    return {};
}

ScriptParseResult ParseScript(const std::string& text, const ScriptVerbs& verbs) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' cuts the line wherever it stands, even inside a word. Blank and comment lines
        // still count in lineNo.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        auto tokens = Tokens(raw);
        if (tokens.empty()) continue;
        // Commands already read are dropped, so a result with an error never carries half a
        // script.
        auto fail = [&](const std::string& why) {
            result.commands.clear();
            result.error = "line " + std::to_string(lineNo) + ": " + why;
            return result;
        };
        if (tokens[0] != "at") return fail("a command starts with 'at T', found " + Quoted(tokens[0]));
        if (tokens.size() < 3) return fail("expected 'at T COMMAND ...'");
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (auto e = CheckNumber("the time T (seconds)", tokens[1], 0.0, kScriptMaxTime, cmd.time); !e.empty()) return fail(e);
        if (auto e = ParseVerb(std::vector<std::string>(tokens.begin() + 2, tokens.end()), verbs, cmd); !e.empty()) return fail(e);
        result.commands.push_back(std::move(cmd));
    }
    // Stable, so commands with equal times start in the order they were written.
    std::stable_sort(result.commands.begin(), result.commands.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return result;
}

// Plays one frame of a gesture and counts it. A tap takes two calls, a raw touch one.
bool ScriptPlayer::Advance(Active& a, float dt) {
    const int f = a.frame++;
    if (auto* tap = std::get_if<TapGesture>(&a.gesture)) {
        if (f == 0) touches_.Begin(0, tap->at);
        else touches_.End(0, tap->at);
        return f >= 1;
    }
    if (auto* raw = std::get_if<RawTouch>(&a.gesture)) {
        touches_.Set(0, raw->phase, raw->at);
        return true;
    }
    auto& d = std::get<DragGesture>(a.gesture);
    // At least one move frame, so a zero duration doesn't divide by zero below. With D = 0.5 and
    // dt = 1/60 this gives 30: began on frame 0, moves on 1 to 30, held on 31, ended on 32.
    const int moveFrames = std::max(1, static_cast<int>(std::lround(d.seconds / (dt > 0.f ? dt : 1.f / 60.f))));
    if (f == 0) {
        touches_.Begin(0, d.from);
    } else if (f <= moveFrames) {
        // Reaches exactly 1 on the last move frame, so the finger is at the end point before the
        // held frame.
        const float k = static_cast<float>(f) / static_cast<float>(moveFrames);
        touches_.Move(0, d.from + (d.to - d.from) * k);
    } else if (f == moveFrames + 1) {
        // held one frame: the source reports it as stationary
    } else {
        touches_.End(0, d.to);
        return true;
    }
    return false;
}

void ScriptPlayer::Append(ScriptCommand command) {
    // Played commands are let go: a controller appending all along keeps the list short.
    if (next_ >= commands_.size()) {
        commands_.clear();
        next_ = 0;
    }
    // The search starts at next_, so a command whose time has passed still lands among the
    // unplayed ones. With 2, 3 and 5 waiting, a new 3 goes just before the 5.
    const auto at = std::upper_bound(commands_.begin() + static_cast<std::ptrdiff_t>(next_), commands_.end(), command.time,
                                     [](double time, const ScriptCommand& c) { return time < c.time; });
    commands_.insert(at, std::move(command));
}

// Running gestures advance before new commands start. The other way round, a gesture just started
// would be advanced twice in one frame, and a tap would begin and end together.
bool ScriptPlayer::BeforeFrame(World& world, double frameTime, float dt) {
    for (auto it = active_.begin(); it != active_.end();) {
        if (Advance(*it, dt)) it = active_.erase(it);
        else ++it;
    }
    // The small tolerance keeps rounding in frameTime from delaying a command by a frame. A time
    // between two frames starts on the later one: with dt 0.02, a command at 0.05 starts at 0.06.
    while (next_ < commands_.size() && commands_[next_].time <= frameTime + 1e-9) {
        const ScriptCommand& cmd = commands_[next_++];
        std::optional<Gesture> g = cmd.gesture;
        if (!g) {
            const auto& verb = verbs_.at(cmd.verb);
            VerbResult r = verb.resolve(world, cmd.args);
            // Done with no gesture and no error means the verb has finished its work. A result
            // with none of the three counts as a failure.
            if (!r.gesture && r.done && r.error.empty()) continue;
            if (!r.gesture) {
                error_ = (cmd.line > 0 ? "line " + std::to_string(cmd.line) + ": " : std::string()) +
                         (r.error.empty() ? Quoted(cmd.verb) + " could not be carried out" : r.error);
                return false;
            }
            g = r.gesture;
        }
        // The first step is played in this same frame; only a gesture with more to play joins the
        // active list.
        Active a{*g, 0};
        if (!Advance(a, dt)) active_.push_back(a);
    }
    return true;
}

bool RunConsoleCommand(World& world, std::string_view name, std::ostream& out) {
    DebugConsole* console = world.GetSubsystem<DebugConsole>();
    if (!console || !console->Has(name)) return false;
    std::vector<std::pair<LogLevel, std::string>> printed;
    // The sink holds a reference to the local list, so it must be taken out again before this
    // function returns. Messages are copied, as a view need not outlive the call.
    log::Sink previous = log::SetSink([&printed](LogLevel level, std::string_view m) { printed.emplace_back(level, std::string(m)); });
    console->Run(name);
    log::SetSink(std::move(previous));
    for (const auto& [level, message] : printed) {
        if (level == LogLevel::Warning) out << "warning: ";
        if (level == LogLevel::Error) out << "error: ";
        out << message << "\n";
    }
    out.flush();
    return true;
}

}  // namespace engine
