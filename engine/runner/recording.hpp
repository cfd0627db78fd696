#pragma once
// Recordings: what was played, frame by frame, as the input saw it, so that the same game can be played
// again bit for bit (the runner's --replay). The game is stepped with a fixed frame time and a seeded
// random source, so the seed, the content, the store at the start and the input of every frame are all
// a replay needs. A recording is plain text in the style of the runner's scripts (one command a line,
// '#' starts a comment, checked whole before anything runs):
//
//   recording 1                   the format; the first line that is not a comment
//   made-by window                where it was recorded: runner, window or browser
//   seed 42                       the random source's seed
//   dt 0.0166666675               the frame time, in seconds
//   content 0123...cdef           the content folder's hash (32 hex digits, see app/content_hash.hpp)
//   store KEY VALUE               the store as it was at the start, one line a key (escaped, below;
//                                 an empty value is left out)
//   frame N touch F PHASE X Y     frame N's touches, in their order, one line each: finger F, its phase
//                                 (began, moved, stationary, ended, cancelled), screen pixels from the
//                                 bottom-left. Written only for a frame whose touches are not what the
//                                 frame before left (every finger still down, stationary where it was).
//   frame N touch none            frame N had no touch although a finger was down in the frame before
//   frame N console NAME          a debug console command, run just before frame N
//   frame N pause REASON          the game stopped before frame N (focus, minimised, background,
//                                 hidden): nothing was stepped until the matching resume
//   frame N resume
//   frame N content HASH          the content was reloaded just before frame N (--watch)
//   frame N check HEX             the world's checksum after frame N (16 hex digits)
//   end N                         the last frame; a recording cut short (the game stopped before it
//                                 wrote this) plays to the last frame it names
//
// Frames count from 1: frame N is the world's frameCount while it runs. In a store line, KEY and VALUE
// are the stored bytes with every byte that is not printable ASCII, and every space, '#' and '\', written
// as \xNN, so that a record (compact JSON) reads as it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/subsystem.hpp"
#include "engine/input/touch.hpp"

namespace engine {

class World;

inline constexpr int kRecordingFormat = 1;
// How often the world's checksum goes into a recording: a replay that goes another way says so within
// this many frames of where it did.
inline constexpr std::uint64_t kCheckEveryFrames = 30;

// The world's state summed up for a recording's check lines (the game says what goes in).
using WorldChecksum = std::function<std::uint64_t(World&)>;

// The escaping of a store line's key and value, and back. Unescape is false for a bad \x escape.
std::string EscapeStoreText(std::string_view bytes);
bool UnescapeStoreText(std::string_view text, std::string& bytes);

// A recording as read back.
struct Recording {
    struct Frame {
        std::uint64_t frame = 0;
        bool touchesGiven = false;  // a "touch" line names this frame: its touches are these
        std::vector<Touch> touches;
        std::vector<std::string> console;  // run just before the frame, in order
    };
    int format = 0;
    std::string madeBy;
    std::uint64_t seed = 1;
    float dt = 1.f / 60.f;
    std::string content;
    std::vector<std::pair<std::string, std::string>> store;
    std::vector<Frame> frames;                                 // frames with input, in order
    std::vector<std::pair<std::uint64_t, std::uint64_t>> checks;  // frame, checksum, in order
    std::vector<std::pair<std::uint64_t, std::string>> contentChanges;
    int pauses = 0;
    std::optional<std::uint64_t> end;
    std::uint64_t lastFrame = 0;  // end, or else the last frame a line names

    std::uint64_t Frames() const { return end ? *end : lastFrame; }
};

// Empty on success; else "line N: ..." naming what is wrong. A text whose first command is not
// "recording" is not a recording at all; one of a later format than kRecordingFormat is refused.
std::string ParseRecording(const std::string& text, Recording& out);
// True when the text starts (after comments) like a recording: a script given one is refused with a
// pointer to --replay.
bool LooksLikeRecording(const std::string& text);

// Plays a recording's touches: frame N's (counted by the polls, the first being frame 1) as written,
// or what the frame before left.
class ReplayTouchSource final : public TouchSource {
public:
    explicit ReplayTouchSource(const Recording& recording) : recording_(recording) {}
    void Poll(std::vector<Touch>& out) override;

private:
    const Recording& recording_;
    std::size_t next_ = 0;
    std::uint64_t frame_ = 0;
    std::vector<Touch> live_;  // the fingers still down after the last frame
};

// Records what is played into a text (always, in memory) and, when given one, a file as it goes: the
// header at once, the input as the input subsystem sees it, a checksum every kCheckEveryFrames frames
// (after the frame, in the drawing phase), and the end. What it costs a frame is a comparison of the
// frame's touches with the last, a line for each touch that changed and, every kCheckEveryFrames
// frames, the game's checksum.
class Recorder final : public Subsystem, public TouchObserver {
public:
    struct Header {
        std::string madeBy;
        std::uint64_t seed = 1;
        float dt = 1.f / 60.f;
        std::string content;
        std::vector<std::pair<std::string, std::string>> store;
    };
    Recorder(const Header& header, WorldChecksum checksum, std::shared_ptr<std::ostream> file = nullptr);

    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Draw); }
    void Run(Phase phase, World& world) override;
    void OnTouches(std::uint64_t frame, const std::vector<Touch>& touches) override;

    // Between frames: a console command about to run, the game stopping and going on, the content
    // reloaded. The frame each is recorded at is the coming one.
    void OnConsole(const World& world, std::string_view name);
    void OnPause(const World& world, std::string_view reason);
    void OnResume(const World& world);
    void OnContent(const World& world, std::string_view hash);

    // The whole recording up to the world's last frame, ended there (with that frame's checksum).
    std::string Text(World& world);
    // Text into a file (written whole, then moved into place). Empty on success, else why not.
    std::string Save(World& world, const std::string& path);
    // At the end of the run: the last checksum and the end into the file. Empty on success, else what
    // went wrong with the file (while recording or now).
    std::string Finish(World& world);

private:
    struct PendingTouch {
        std::uint64_t frame = 0;
        Touch touch;
        bool none = false;  // "touch none"
    };
    void Line(std::string_view line);
    void WritePending();
    void WriteFile(bool force);

    WorldChecksum checksum_;
    std::shared_ptr<std::ostream> file_;
    std::string text_;
    std::size_t written_ = 0;  // of text_, into the file
    double lastFlush_ = 0.0;   // the steady clock's seconds
    bool fileFailed_ = false;
    bool finished_ = false;
    std::vector<Touch> live_;  // the fingers down after the last recorded frame
    std::vector<PendingTouch> pending_;  // recorded, not yet written as text
    std::uint64_t lastCheck_ = 0;
};

}  // namespace engine
