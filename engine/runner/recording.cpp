/*
 * Writes a game's inputs as lines of text and reads them back for replay. The Recorder collects
 * lines in text_, with touches waiting in pending_ until another kind of line or a request for the
 * text forces them out, and hands new text to an optional stream. ParseRecording checks such text
 * line by line into a Recording, from which ReplayTouchSource serves the touches frame by frame.
 * Both sides derive the expected next touches with KeepDown, which is why frames where fingers
 * merely rest need no lines; a change to that rule must hold for both.
 */
#include "engine/runner/recording.hpp"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/world.hpp"
#include "engine/runner/checked_input.hpp"

namespace engine {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Splits at blanks, with '\r' counted as one so that files with Windows line ends parse the same.
// Runs of blanks yield no empty tokens, so an empty field at the end of a line simply vanishes.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Positions and the frame time are floats: nine significant digits read back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// 10^e sits at index e + 5, for e from -5 to 13. WriteFloat's limits of 1e-4 and 1e9 keep its
// lookups inside this table.
constexpr double kPowersOfTen[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

// Writes no terminating zero and returns the position after the last digit, so calls can be
// chained. The caller provides the room, up to 20 digits for a 64-bit value.
char* WriteUnsigned(char* out, std::uint64_t v) {
    char digits[24];
    int n = 0;
    // A do loop, so that 0 still gives one digit. The digits come out lowest first and are then
    // copied in reverse.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) *out++ = digits[--n];
    return out;
}

// A float as nine significant digits in plain decimal, trailing zeros of the fraction left out ("360",
// "194.399994"), as %.9g writes the positions a touch has, at a tenth of its cost: the recorder writes
// one for every finger that moves in a frame. Nine digits are within half a unit in the float's last
// place of the value, so they read back as the same float even where the last digit is one off from
// the nearest decimal. Other values (huge, tiny, not finite) go to %.9g.
char* WriteFloat(char* out, float value) {
    const double d = std::fabs(static_cast<double>(value));
    // Written as a negated range so that NaN, for which every comparison is false, also takes the
    // %.9g path.
    if (!(d >= 1e-4 && d < 1e9)) {
        // The sign of a negative zero is kept, because SameBits tells -0 from 0 and the replayed
        // value should have the same bits.
        if (value == 0.f) {
            if (std::signbit(value)) *out++ = '-';
            *out++ = '0';
            return out;
        }
        return out + std::snprintf(out, 32, "%.9g", static_cast<double>(value));
    }
    int k = 0;  // 10^k <= d < 10^(k+1)
    while (kPowersOfTen[k + 6] <= d) ++k;
    while (kPowersOfTen[k + 5] > d) --k;
    int fraction = 8 - k;  // digits after the point
    // Shifts the value so that its nine significant digits form a whole number. For 0.0625, k is
    // -2 and fraction is 10, giving 625000000; for 360, k is 2 and fraction is 6, giving
    // 360000000.
    std::uint64_t scaled = static_cast<std::uint64_t>(std::llround(d * (fraction >= 0 ? kPowersOfTen[fraction + 5] : 1.0 / kPowersOfTen[-fraction + 5])));
    if (value < 0) *out++ = '-';
    if (fraction <= 0) return WriteUnsigned(out, scaled * static_cast<std::uint64_t>(kPowersOfTen[-fraction + 5]));
    const std::uint64_t unit = static_cast<std::uint64_t>(kPowersOfTen[fraction + 5]);
    out = WriteUnsigned(out, scaled / unit);
    std::uint64_t rest = scaled % unit;
    if (rest == 0) return out;
    // Each zero dropped from the end also shortens the fraction. For 0.0625, rest goes from
    // 625000000 to 625 and fraction from 10 to 4. The loop ends because rest is not zero here.
    while (rest % 10 == 0) {
        rest /= 10;
        --fraction;
    }
    *out++ = '.';
    char digits[24];
    // Filled from the right for exactly fraction places, so zeros right after the point survive:
    // 625 over four places becomes "0625".
    for (int i = fraction - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    std::memcpy(out, digits, static_cast<std::size_t>(fraction));
    return out + fraction;
}

// Compares bits rather than values: == would call 0 and -0 equal, and would call a NaN different
// from itself, so a resting finger at such a position would be written again each frame.
bool SameBits(float a, float b) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// What the frame after `touches` reads when nothing changes: every finger still down, stationary.
void KeepDown(const std::vector<Touch>& touches, std::vector<Touch>& live) {
    // The two vectors must be different objects, since live is emptied before touches is read.
    live.clear();
    for (const Touch& t : touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) live.push_back({t.fingerId, TouchPhase::Stationary, t.position});
}

// The steady clock does not jump when the system time is set, so differences between two readings
// can be trusted as elapsed time.
double SteadySeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Padded with zeros to 16 digits, the exact length that ParseRecording demands of a check.
std::string Hex64(std::uint64_t value) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

}  // namespace

// Makes any bytes a single token of a line: blanks would split it, '#' would start a comment, and
// a bare backslash would read as an escape. "a b#" becomes "a\x20b\x23". Bytes outside printable
// ASCII are escaped too, so the recording stays plain text.
std::string EscapeStoreText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b > 0x20 && b < 0x7f && b != '#' && b != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// The reverse of EscapeStoreText, also taking lower-case hex digits. On a false return, bytes
// holds whatever was decoded before the bad escape.
bool UnescapeStoreText(std::string_view text, std::string& bytes) {
    bytes.clear();
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // An escape takes four characters, so its last digit at i + 3 must still lie inside the
        // text.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
        const int hi = digit(text[i + 2]), lo = digit(text[i + 3]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 3;
    }
    return true;
}

// Looks only at the first line that has anything besides blanks and comments, and judges by its
// first word. The format number is left for ParseRecording to check.
bool LooksLikeRecording(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        const std::vector<std::string> tokens = Tokens(raw);
        if (!tokens.empty()) return tokens[0] == "recording";
    }
    return false;
}

// Fills a local Recording and moves it to out only at the very end, so after an error out is
// untouched. The result is the error message, or an empty string on success.
std::string ParseRecording(const std::string& text, Recording& out) {
    Recording r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool begun = false, haveSeed = false, haveDt = false, haveContent = false;
    std::uint64_t lastFrame = 0;
    auto fail = [&](const std::string& why) { return "line " + std::to_string(lineNo) + ": " + why; };
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so that the number in a message matches the one an
        // editor shows.
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        const std::vector<std::string> t = Tokens(raw);
        if (t.empty()) continue;
        const std::string& verb = t[0];
        if (!begun) {
            if (verb != "recording" || t.size() != 2)
                return fail("this is not a recording of the game: a recording starts with 'recording " + std::to_string(kRecordingFormat) + "', found " +
                            Quoted(raw.substr(0, 60)));
            std::uint64_t format = 0;
            if (std::string e = CheckWholeNumber("the recording's format", t[1], 1, 1000000, format); !e.empty()) return fail(e);
            // Older formats are accepted and the number is kept in r.format; only a newer one is
            // refused, as its lines could mean something this parser does not know.
            if (format > static_cast<std::uint64_t>(kRecordingFormat))
                return fail("the recording's format is " + t[1] + ", newer than this game reads (" + std::to_string(kRecordingFormat) +
                            "): replay it with the version of the game that made it");
            r.format = static_cast<int>(format);
            begun = true;
            continue;
        }
        if (r.end) return fail("nothing may follow the recording's 'end' line, found " + Quoted(verb));
        auto once = [&](bool& seen) -> std::string {
            if (seen) return "a second " + Quoted(verb) + " line";
            seen = true;
            return std::string();
        };
        if (verb == "made-by") {
            if (t.size() != 2) return fail("usage: made-by WHERE");
            r.madeBy = t[1];
        } else if (verb == "seed") {
            if (std::string e = once(haveSeed); !e.empty()) return fail(e);
            if (t.size() != 2) return fail("usage: seed N");
            if (std::string e = CheckWholeNumber("the seed", t[1], 0, UINT64_MAX, r.seed); !e.empty()) return fail(e);
        } else if (verb == "dt") {
            if (std::string e = once(haveDt); !e.empty()) return fail(e);
            if (t.size() != 2) return fail("usage: dt SECONDS");
            double dt = 0;
            if (std::string e = CheckNumber("the frame time dt", t[1], 1e-4, 1.0, dt); !e.empty()) return fail(e);
            // Read again from the text straight into a float: going through the double would round
            // twice and could miss the float that was written.
            r.dt = std::strtof(t[1].c_str(), nullptr);
        } else if (verb == "content") {
            if (std::string e = once(haveContent); !e.empty()) return fail(e);
            if (t.size() != 2) return fail("usage: content HASH");
            r.content = t[1];
        } else if (verb == "store") {
            // An empty value is escaped to nothing and leaves just the key on the line, so two
            // tokens are valid and stand for an empty value.
            if (t.size() != 2 && t.size() != 3) return fail("usage: store KEY VALUE (spaces written as \\x20)");
            std::string key, value;
            if (!UnescapeStoreText(t[1], key) || (t.size() == 3 && !UnescapeStoreText(t[2], value)))
                return fail("a '\\' in a store line must start an escape \\xNN");
            r.store.emplace_back(std::move(key), std::move(value));
        } else if (verb == "end") {
            if (t.size() != 2) return fail("usage: end FRAME");
            std::uint64_t end = 0;
            if (std::string e = CheckWholeNumber("the end frame", t[1], 0, UINT64_MAX, end); !e.empty()) return fail(e);
            if (end < lastFrame) return fail("the recording ends at frame " + t[1] + " but names frame " + std::to_string(lastFrame) + " before it");
            r.end = end;
        } else if (verb == "frame") {
            if (t.size() < 3) return fail("usage: frame N WHAT ...");
            std::uint64_t frame = 0;
            if (std::string e = CheckWholeNumber("the frame", t[1], 1, UINT64_MAX, frame); !e.empty()) return fail(e);
            // Equal frame numbers are allowed, because one frame may have several touches,
            // commands and checks. The order lets input() look only at the last entry and lets the
            // replay walk the frames once.
            if (frame < lastFrame) return fail("frame " + t[1] + " comes after frame " + std::to_string(lastFrame) + ": a recording's lines are in frame order");
            lastFrame = frame;
            const std::string& what = t[2];
            // Finds or adds the entry for this frame. Touch and console lines share one entry,
            // while checks, pauses and content changes are kept apart and add none.
            auto input = [&]() -> Recording::Frame& {
                if (r.frames.empty() || r.frames.back().frame != frame) r.frames.push_back({frame, false, {}, {}});
                return r.frames.back();
            };
            if (what == "touch") {
                Recording::Frame& f = input();
                if (t.size() == 4 && t[3] == "none") {
                    if (f.touchesGiven) return fail("'touch none' for a frame whose touches are given");
                    // Given but empty means that no finger is down, whereas not given means that
                    // the fingers carry on as they were. A frame with only a console line stays in
                    // the second state.
                    f.touchesGiven = true;
                    continue;
                }
                if (t.size() != 7) return fail("usage: frame N touch FINGER PHASE X Y, or frame N touch none");
                if (f.touchesGiven && f.touches.empty()) return fail("a touch for a frame said to have none");
                double finger = 0, x = 0, y = 0;
                // The limits are those of a 32-bit int, which keeps the cast on the next line
                // defined. That cast then exposes fractions: "1.5" becomes 1 and no longer equals
                // its source.
                if (std::string e = CheckNumber("the finger", t[3], -2147483648.0, 2147483647.0, finger); !e.empty()) return fail(e);
                if (finger != static_cast<double>(static_cast<int>(finger))) return fail("the finger must be a whole number, found " + Quoted(t[3]));
                const std::optional<TouchPhase> phase = TouchPhaseFromString(t[4]);
                if (!phase) return fail("unknown touch phase " + Quoted(t[4]) + " (began, moved, stationary, ended or cancelled)");
                // The limit lies just under the largest float, so the strtof below cannot overflow
                // to infinity.
                if (std::string e = CheckNumber("X", t[5], -3.4e38, 3.4e38, x); !e.empty()) return fail(e);
                if (std::string e = CheckNumber("Y", t[6], -3.4e38, 3.4e38, y); !e.empty()) return fail(e);
                f.touchesGiven = true;
                f.touches.push_back({static_cast<int>(finger), *phase, Vec2(std::strtof(t[5].c_str(), nullptr), std::strtof(t[6].c_str(), nullptr))});
            } else if (what == "console") {
                if (t.size() != 4) return fail("usage: frame N console NAME");
                std::string name;
                if (!UnescapeStoreText(t[3], name)) return fail("a '\\' in a command's name must start an escape \\xNN");
                input().console.push_back(std::move(name));
            } else if (what == "check") {
                // Exactly 16 digits fill 64 bits, so the strtoull below can neither overflow nor
                // stop early.
                if (t.size() != 4 || t[3].size() != 16 || t[3].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return fail("usage: frame N check HEX (16 hex digits)");
                r.checks.emplace_back(frame, std::strtoull(t[3].c_str(), nullptr, 16));
            } else if (what == "pause") {
                if (t.size() != 4) return fail("usage: frame N pause REASON");
                // Pauses are only counted; the reason is not kept, and a resume line is checked
                // for its form alone.
                ++r.pauses;
            } else if (what == "resume") {
                if (t.size() != 3) return fail("usage: frame N resume");
            } else if (what == "content") {
                if (t.size() != 4) return fail("usage: frame N content HASH");
                r.contentChanges.emplace_back(frame, t[3]);
            } else {
                return fail("unknown frame line " + Quoted(what) + " (touch, console, check, pause, resume or content)");
            }
        } else {
            return fail("unknown line " + Quoted(verb) + " (made-by, seed, dt, content, store, frame or end)");
        }
    }
    // These last messages carry no line number, since what is missing belongs to the recording as
    // a whole.
    if (!begun) return "this is not a recording of the game: it is empty (a recording starts with 'recording " + std::to_string(kRecordingFormat) + "')";
    if (!haveSeed) return "the recording has no 'seed' line";
    if (!haveDt) return "the recording has no 'dt' line";
    if (!haveContent) return "the recording has no 'content' line";
    r.lastFrame = lastFrame;
    out = std::move(r);
    return std::string();
}

// One call stands for one frame, because frame_ advances here and nowhere else in this function.
// Skipping or repeating a call would shift the later touches against their frames.
void ReplayTouchSource::Poll(std::vector<Touch>& out) {
    ++frame_;
    const std::vector<Recording::Frame>& frames = recording_.frames;
    while (next_ < frames.size() && frames[next_].frame < frame_) ++next_;
    // next_ stays on the matching entry and is moved past it by the loop in the following call. An
    // entry without given touches falls through to live_, so fingers held during a console command
    // remain down.
    if (next_ < frames.size() && frames[next_].frame == frame_ && frames[next_].touchesGiven) out = frames[next_].touches;
    else out = live_;
    // If a finger began in this frame and the next has no touch line, the next call reports it
    // stationary at the same place. Ended and cancelled fingers drop out here.
    KeepDown(out, live_);
}

Recorder::Recorder(const Header& header, WorldChecksum checksum, std::shared_ptr<std::ostream> file)
    : checksum_(std::move(checksum)), file_(std::move(file)) {
    text_ = "# A recording of a game of Roadsiege: play it again with\n"
            "#   roadsiege --headless --replay FILE --report REPORT\n";
    // The format line has to be the first one that is not a comment, or the parser refuses the
    // text.
    Line("recording " + std::to_string(kRecordingFormat));
    Line("made-by " + EscapeStoreText(header.madeBy));
    Line("seed " + std::to_string(header.seed));
    Line("dt " + FloatText(header.dt));
    Line("content " + header.content);
    for (const auto& [key, value] : header.store) Line("store " + EscapeStoreText(key) + " " + EscapeStoreText(value));
    lastFlush_ = SteadySeconds();
    WriteFile(true);
}

void Recorder::Line(std::string_view line) {
    // Touches held back belong before this line, so they are written first to keep the order in
    // which things were reported.
    if (!pending_.empty()) WritePending();
    text_.append(line);
    text_ += '\n';
}

// Hands over only the part of text_ beyond written_, so the stream grows by appending. A failure
// is remembered and stops further writing, while text_ still holds the whole recording for Text
// and Save.
void Recorder::WriteFile(bool force) {
    if (!file_ || fileFailed_) return;
    if (written_ < text_.size()) {
        file_->write(text_.data() + written_, static_cast<std::streamsize>(text_.size() - written_));
        written_ = text_.size();
    }
    // Flushed about once a second, so that a game that stops without a word leaves its recording.
    const double now = force ? 0.0 : SteadySeconds();
    if (force || now - lastFlush_ >= 1.0) {
        file_->flush();
        lastFlush_ = force ? SteadySeconds() : now;
    }
    // Tested after the flush, because a buffered stream may report a failed write only then.
    if (!*file_) fileFailed_ = true;
}

void Recorder::OnTouches(std::uint64_t frame, const std::vector<Touch>& touches) {
    if (touches.empty() && live_.empty()) return;  // most frames: nobody touches
    // Held means that the touches are exactly what the replay would assume by itself: the same
    // fingers in the same order, stationary, with identical positions. A finger that began at
    // frame 10 and rests gives a line for frame 10 and none for 11.
    bool held = touches.size() == live_.size();
    for (std::size_t i = 0; held && i < touches.size(); ++i) {
        const Touch& a = touches[i];
        const Touch& b = live_[i];
        held = a.fingerId == b.fingerId && a.phase == TouchPhase::Stationary && SameBits(a.position.x, b.position.x) &&
               SameBits(a.position.y, b.position.y);
    }
    // Kept as they are and written as text with the next line of another kind (a check at the latest):
    // a frame pays for a copy, and the writing is done in a run of lines at a time.
    if (!held) {
        // Fingers that vanish without an ended or cancelled phase need an explicit "none", or the
        // replay would keep them down.
        if (touches.empty()) pending_.push_back({frame, Touch{}, true});
        for (const Touch& t : touches) pending_.push_back({frame, t, false});
    }
    KeepDown(touches, live_);
}

void Recorder::WritePending() {
    // One line at a time is built here without bounds checks. A frame number takes at most 20
    // digits and each position at most 31 characters, so it fits as long as phase names stay
    // short; a longer line format needs a larger buffer.
    char buffer[160];
    auto put = [](char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    };
    for (const PendingTouch& p : pending_) {
        char* out = WriteUnsigned(put(buffer, "frame "), p.frame);
        if (p.none) {
            out = put(out, " touch none");
        } else {
            const Touch& t = p.touch;
            out = put(out, " touch ");
            if (t.fingerId < 0) *out++ = '-';
            // Widened to 64 bits before the sign is dropped, since -2147483648 has no positive
            // counterpart in an int.
            out = WriteUnsigned(out, static_cast<std::uint64_t>(t.fingerId < 0 ? -static_cast<std::int64_t>(t.fingerId) : t.fingerId));
            *out++ = ' ';
            out = put(out, ToString(t.phase));
            *out++ = ' ';
            out = WriteFloat(out, t.position.x);
            *out++ = ' ';
            out = WriteFloat(out, t.position.y);
        }
        *out++ = '\n';
        // Appended directly rather than through Line, which would call back into this function
        // while pending_ is still full.
        text_.append(buffer, static_cast<std::size_t>(out - buffer));
    }
    pending_.clear();
}

// Numbered one past the current count, so with frameCount 41 the command is recorded for frame 42.
// Escaping keeps a name with spaces a single token.
void Recorder::OnConsole(const World& world, std::string_view name) {
    Line("frame " + std::to_string(world.time.frameCount + 1) + " console " + EscapeStoreText(name));
}

void Recorder::OnPause(const World& world, std::string_view reason) {
    Line("frame " + std::to_string(world.time.frameCount + 1) + " pause " + EscapeStoreText(reason));
}

void Recorder::OnResume(const World& world) { Line("frame " + std::to_string(world.time.frameCount + 1) + " resume"); }

void Recorder::OnContent(const World& world, std::string_view hash) {
    Line("frame " + std::to_string(world.time.frameCount + 1) + " content " + std::string(hash));
}

// Every kCheckEveryFrames frames, writes a checksum of the world that a replay can be compared
// with. The check line also pushes out the waiting touches, which bounds how long they stay in
// memory only, and then the stream gets the new text.
void Recorder::Run(Phase, World& world) {
    const std::uint64_t frame = world.time.frameCount;
    if (frame % kCheckEveryFrames != 0 || !checksum_) return;
    Line("frame " + std::to_string(frame) + " check " + Hex64(checksum_(world)));
    lastCheck_ = frame;
    WriteFile(false);
}

// Gives the recording as if it ended now, without ending it: the closing check and end line go
// into a copy, so recording can go on afterwards. Once Finish has run, text_ already has its end
// line and is returned as it is.
std::string Recorder::Text(World& world) {
    if (!pending_.empty()) WritePending();
    std::string text = text_;
    if (finished_) return text;
    const std::uint64_t frame = world.time.frameCount;
    // Skipped when the periodic check has just covered this frame, so that it is not checked
    // twice.
    if (frame > 0 && frame != lastCheck_ && checksum_) text += "frame " + std::to_string(frame) + " check " + Hex64(checksum_(world)) + "\n";
    text += "end " + std::to_string(frame) + "\n";
    return text;
}

// Writes to a neighbouring .part file and renames it only when complete, so a failed write leaves
// an earlier recording at path as it was. The inner block closes the stream before the rename,
// which some systems require.
std::string Recorder::Save(World& world, const std::string& path) {
    namespace fs = std::filesystem;
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string text = Text(world);
        if (!(out << text) || !out.flush()) {
            std::error_code ec;
            fs::remove(part, ec);
            return "cannot write '" + part + "'";
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return "cannot move the recording to '" + path + "'";
    }
    return std::string();
}

// Appends the end line once; later calls only report again whether the stream took everything.
// Without a stream there is nothing to fail, and the result is empty.
std::string Recorder::Finish(World& world) {
    if (!finished_) {
        const std::uint64_t frame = world.time.frameCount;
        if (frame > 0 && frame != lastCheck_ && checksum_) Line("frame " + std::to_string(frame) + " check " + Hex64(checksum_(world)));
        Line("end " + std::to_string(frame));
        finished_ = true;
        WriteFile(true);
    }
    return fileFailed_ ? std::string("the recording could not be written to the end") : std::string();
}

}  // namespace engine
