#include "engine/runner/script.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

std::string Numbers(const std::vector<std::string>& args, std::size_t from, std::vector<double>& out, const char* const* names) {
    out.clear();
    for (std::size_t i = from; i < args.size(); ++i) {
        double v = 0;
        if (!ParseNumber(args[i], v)) return std::string(names[i - from]) + " is not a number: '" + args[i] + "'";
        out.push_back(v);
    }
    return {};
}

std::string ParseBuiltin(const std::string& verb, const std::vector<std::string>& args, std::optional<Gesture>& gesture) {
    std::vector<double> n;
    if (verb == "touch") {
        if (args.size() != 3) return "usage: at T touch PHASE X Y";
        auto phase = TouchPhaseFromString(args[0]);
        if (!phase) return "unknown touch phase '" + args[0] + "' (began, moved, stationary, ended or cancelled)";
        static const char* names[] = {"X", "Y"};
        if (auto e = Numbers(args, 1, n, names); !e.empty()) return e;
        gesture = RawTouch{*phase, Vec2(n[0], n[1])};
        return {};
    }
    if (verb == "tap") {
        if (args.size() != 2) return "usage: at T tap X Y";
        static const char* names[] = {"X", "Y"};
        if (auto e = Numbers(args, 0, n, names); !e.empty()) return e;
        gesture = TapGesture{Vec2(n[0], n[1])};
        return {};
    }
    if (verb == "drag") {
        if (args.size() != 5) return "usage: at T drag X1 Y1 X2 Y2 D";
        static const char* names[] = {"X1", "Y1", "X2", "Y2", "D"};
        if (auto e = Numbers(args, 0, n, names); !e.empty()) return e;
        if (n[4] < 0) return "the drag's duration D must not be negative";
        gesture = DragGesture{Vec2(n[0], n[1]), Vec2(n[2], n[3]), static_cast<float>(n[4])};
        return {};
    }
    return "unknown command '" + verb + "'";
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text, const ScriptVerbs& verbs) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        auto tokens = Tokens(raw);
        if (tokens.empty()) continue;
        auto fail = [&](const std::string& why) {
            result.commands.clear();
            result.error = "line " + std::to_string(lineNo) + ": " + why;
            return result;
        };
        if (tokens[0] != "at") return fail("a command starts with 'at T', found '" + tokens[0] + "'");
        if (tokens.size() < 3) return fail("expected 'at T COMMAND ...'");
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (!ParseNumber(tokens[1], cmd.time) || cmd.time < 0) return fail("the time '" + tokens[1] + "' is not a number of seconds >= 0");
        cmd.verb = tokens[2];
        cmd.args.assign(tokens.begin() + 3, tokens.end());
        if (auto it = verbs.find(cmd.verb); it != verbs.end()) {
            if (cmd.args.size() != it->second.argCount) return fail("usage: at T " + it->second.usage);
            if (it->second.check)
                if (auto e = it->second.check(cmd.args); !e.empty()) return fail(e);
        } else if (auto e = ParseBuiltin(cmd.verb, cmd.args, cmd.gesture); !e.empty()) {
            return fail(e);
        }
        result.commands.push_back(std::move(cmd));
    }
    std::stable_sort(result.commands.begin(), result.commands.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return result;
}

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
    const int moveFrames = std::max(1, static_cast<int>(std::lround(d.seconds / (dt > 0.f ? dt : 1.f / 60.f))));
    if (f == 0) {
        touches_.Begin(0, d.from);
    } else if (f <= moveFrames) {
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

bool ScriptPlayer::BeforeFrame(World& world, double frameTime, float dt) {
    for (auto it = active_.begin(); it != active_.end();) {
        if (Advance(*it, dt)) it = active_.erase(it);
        else ++it;
    }
    while (next_ < commands_.size() && commands_[next_].time <= frameTime + 1e-9) {
        const ScriptCommand& cmd = commands_[next_++];
        std::optional<Gesture> g = cmd.gesture;
        if (!g) {
            const auto& verb = verbs_.at(cmd.verb);
            VerbResult r = verb.resolve(world, cmd.args);
            if (!r.gesture && r.done && r.error.empty()) continue;
            if (!r.gesture) {
                error_ = "line " + std::to_string(cmd.line) + ": " + (r.error.empty() ? "'" + cmd.verb + "' could not be carried out" : r.error);
                return false;
            }
            g = r.gesture;
        }
        Active a{*g, 0};
        if (!Advance(a, dt)) active_.push_back(a);
    }
    return true;
}

}  // namespace engine
