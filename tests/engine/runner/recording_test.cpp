// Recordings written by the recorder and read back: the touches of every frame come back as the input
// saw them, the store's bytes as they were, and a recording that is not one, or is damaged, is refused
// with the line and what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/runner/recording.hpp"

namespace {

using engine::Touch;
using engine::TouchPhase;
using Frames = std::vector<std::vector<Touch>>;

Touch T(int finger, TouchPhase phase, float x, float y) { return {finger, phase, engine::Vec2(x, y)}; }

// The frames fed to a recorder, read back through a replay: what the game would see.
Frames RoundTrip(const Frames& frames, std::string* text = nullptr) {
    // Frames count from 1, so frames[i] is recorded as frame i + 1. The count still stands at the
    // last frame when Text is called, and the recording's end is taken from it: three frames
    // without a touch must still read back as three, though there is no touch to write down for
    // them.
    engine::World world;
    engine::Recorder recorder(engine::Recorder::Header{"test", 7, 1.f / 60.f, "c0ffee", {}}, nullptr);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        world.time.frameCount = i + 1;
        recorder.OnTouches(world.time.frameCount, frames[i]);
    }
    const std::string recorded = recorder.Text(world);
    if (text) *text = recorded;
    engine::Recording recording;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
    // helper has one to return.
    const std::string error = engine::ParseRecording(recorded, recording);
    EXPECT_EQ(error, "") << recorded;
    EXPECT_EQ(recording.Frames(), frames.size());
    engine::ReplayTouchSource source(recording);
    Frames out(frames.size());
    // One Poll stands for one frame, so the source must be polled exactly once per recorded frame
    // and in order. A frame without a line of its own still takes its Poll, which has to yield the
    // held fingers as Stationary.
    for (auto& f : out) source.Poll(f);
    return out;
}

// The size checks are ASSERTs because the loops index both sides. They leave only this helper, so
// the calling test carries on after a mismatch.
void ExpectSame(const Frames& want, const Frames& got) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ASSERT_EQ(got[i].size(), want[i].size());
        for (std::size_t k = 0; k < want[i].size(); ++k) {
            EXPECT_EQ(got[i][k].fingerId, want[i][k].fingerId);
            EXPECT_EQ(got[i][k].phase, want[i][k].phase);
            // Bit for bit: a replay that moves a finger by the least float is another game.
            EXPECT_EQ(std::signbit(got[i][k].position.x), std::signbit(want[i][k].position.x));
            // For floats == takes 0 and -0 as equal, which is why the sign of x is compared on its
            // own as well.
            EXPECT_EQ(got[i][k].position.x, want[i][k].position.x);
            EXPECT_EQ(got[i][k].position.y, want[i][k].position.y);
        }
    }
}

TEST(Recording, EveryFramesTouchesComeBackAsTheInputSawThem) {
    const float odd = 1.f / 3.f;  // no short decimal
    struct Case {
        const char* what;
        Frames frames;
    };
    // The outer list is the frames, the inner one the touches in that frame, and {} is a frame
    // with no finger down. "a tap" is thus four frames: nothing, Began in frame 2, Ended in frame
    // 3, nothing. The empty frames at the end count too, because ExpectSame compares the number of
    // frames.
    const Case cases[] = {
        {"nobody touches", {{}, {}, {}}},
        {"a tap", {{}, {T(0, TouchPhase::Began, 360.5f, 200.f)}, {T(0, TouchPhase::Ended, 360.5f, 200.f)}, {}}},
        {"a finger held still, then moved and lifted",
         {{T(3, TouchPhase::Began, 10.f, 20.f)},
          {T(3, TouchPhase::Stationary, 10.f, 20.f)},
          {T(3, TouchPhase::Stationary, 10.f, 20.f)},
          {T(3, TouchPhase::Moved, 10.f + odd, 20.f - odd)},
          {T(3, TouchPhase::Stationary, 10.f + odd, 20.f - odd)},
          {T(3, TouchPhase::Ended, 11.f, 19.f)},
          {}}},
        {"stationary somewhere else than it was (the platform said so)",
         {{T(0, TouchPhase::Began, 1.f, 1.f)}, {T(0, TouchPhase::Stationary, 2.f, 1.f)}, {T(0, TouchPhase::Ended, 2.f, 1.f)}}},
        {"nought and minus nought are two positions",
         {{T(0, TouchPhase::Began, 0.f, 5.f)}, {T(0, TouchPhase::Stationary, -0.f, 5.f)}, {T(0, TouchPhase::Cancelled, -0.f, 5.f)}}},
        {"two fingers, the second lifted first",
         {{T(0, TouchPhase::Began, 100.f, 100.f)},
          {T(0, TouchPhase::Stationary, 100.f, 100.f), T(1, TouchPhase::Began, 300.f, 300.f)},
          {T(0, TouchPhase::Moved, 110.f, 100.f), T(1, TouchPhase::Stationary, 300.f, 300.f)},
          {T(0, TouchPhase::Stationary, 110.f, 100.f), T(1, TouchPhase::Ended, 300.f, 300.f)},
          {T(0, TouchPhase::Stationary, 110.f, 100.f)},
          {T(0, TouchPhase::Ended, 110.f, 100.f)}}},
        {"fingers gone without an end (a source that drops them)", {{T(0, TouchPhase::Began, 5.f, 5.f)}, {}, {}}},
        {"a finger down at the recording's last frame", {{}, {T(-7, TouchPhase::Began, -50.25f, 1e5f)}}},
    };
    // Each case gets a recorder and a replay of its own inside RoundTrip, so a finger left down by
    // one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSame(c.frames, RoundTrip(c.frames));
    }
}

// Positions are written as short decimals: every float reads back as itself, whatever its size.
TEST(Recording, EveryPositionReadsBackAsTheSameFloat) {
    Frames frames = {{T(0, TouchPhase::Began, 0.f, 0.f)}};
    // The fixed start makes a failure repeatable. The generator relies on unsigned arithmetic
    // wrapping at 2^32.
    std::uint32_t state = 7;
    auto bits = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < 40000; ++i) {
        // Any float of either sign from 1e-6 to 1e7 (past the short form's ends), and screen-like ones.
        float x = 0.f;
        // Puts a float together from its parts: 23 random mantissa bits, an exponent field of 104
        // to 153 and a random sign. Less the bias of 127 the exponent runs from -23 to 26, so
        // sizes go from about 1.2e-7 to 1.3e8. The field is never 0 or 255, which keeps out zero,
        // infinity and NaN; a NaN would fail every comparison, even with itself.
        const std::uint32_t b = (bits() & 0x007FFFFFu) | ((104u + bits() % 50u) << 23) | (bits() & 0x80000000u);
        // Copying the bytes is the defined way to read an integer's bits as a float; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&x, &b, sizeof x);
        // Thousandths from 0 to 1279.999, for example 360500 gives 360.5.
        const float y = static_cast<float>(bits() % 1280000u) / 1000.f;
        frames.push_back({T(0, TouchPhase::Moved, x, y)});
    }
    frames.push_back({T(0, TouchPhase::Ended, 1.f, 1.f)});
    ExpectSame(frames, RoundTrip(frames));
}

// 502 frames go in: one Began, 500 Stationary and one Ended. Only the first and the last may write
// a touch line, and the replay has to fill in the 500 between them.
TEST(Recording, AFingerHeldStillWritesNothingUntilItChanges) {
    Frames frames = {{T(0, TouchPhase::Began, 10.f, 10.f)}};
    for (int i = 0; i < 500; ++i) frames.push_back({T(0, TouchPhase::Stationary, 10.f, 10.f)});
    frames.push_back({T(0, TouchPhase::Ended, 10.f, 10.f)});
    std::string text;
    ExpectSame(frames, RoundTrip(frames, &text));
    int touchLines = 0;
    // The spaces on both sides match the word as it stands in "frame N touch ...". Each search
    // starts one past the last hit, or it would find the same one for ever.
    for (std::size_t at = text.find(" touch "); at != std::string::npos; at = text.find(" touch ", at + 1)) ++touchLines;
    EXPECT_EQ(touchLines, 2) << text;
}

TEST(Recording, TheStoreComesBackByteForByteAndAHeaderAsWritten) {
    // Each value strains the store line differently: JSON that can stand as it is, bytes that
    // would end or break a line, spaces at the ends that trimming would lose, and no value at all.
    // The zero byte is added as a string of its own because a string built from a literal stops at
    // the first one.
    const std::vector<std::pair<std::string, std::string>> store = {
        {"Brakkenfold", R"({"LevelNumber":3,"Resources":{"Money":50}})"},
        {"Brakkenfold.unreadable.1", std::string("{not json # with a hash, a back\\slash,\nnew lines\r\n, tabs\t and bytes \xff\xfe") + std::string(1, '\0') + " ok"},
        {"with spaces", "  leading and trailing  "},
        {"empty", ""},
    };
    engine::World world;
    // The seed is the largest 64-bit value, which would not survive a detour through a double.
    engine::Recorder recorder(engine::Recorder::Header{"window", 18446744073709551615ull, 0.02f, "00112233445566778899aabbccddeeff", store}, nullptr);
    world.time.frameCount = 3;
    recorder.OnConsole(world, "Debug.WinLevel");
    // Moves the world on to frame 12 without recording anything more, so that the end read back
    // below can only come from the world's frame count.
    world.time.frameCount = 12;
    const std::string text = recorder.Text(world);
    engine::Recording r;
    ASSERT_EQ(engine::ParseRecording(text, r), "") << text;
    EXPECT_EQ(r.store, store);
    EXPECT_EQ(r.madeBy, "window");
    EXPECT_EQ(r.seed, 18446744073709551615ull);
    EXPECT_EQ(r.dt, 0.02f);
    EXPECT_EQ(r.content, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(r.end, 12u);
    // The end at frame 12 is kept apart from the frames: only the one with the command has an
    // entry.
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].frame, 4u) << "a command between frames 3 and 4 runs before frame 4";
    EXPECT_EQ(r.frames[0].console, std::vector<std::string>{"Debug.WinLevel"});
    // A frame named only for its command says nothing about touches, which is not the same as a
    // "touch none" line.
    EXPECT_FALSE(r.frames[0].touchesGiven);
    // Compact JSON reads as it stands.
    EXPECT_NE(text.find(R"(store Brakkenfold {"LevelNumber":3,"Resources":{"Money":50}})"), std::string::npos) << text;
}

TEST(Recording, ChecksComeEveryFewFramesAndAtTheEnd) {
    engine::World world;
    int calls = 0;
    engine::Recorder recorder(engine::Recorder::Header{"test", 1, 1.f / 60.f, "c", {}}, [&calls](engine::World& w) {
        ++calls;
        // The value depends on the frame, so a check taken at the wrong frame shows up as a wrong
        // number and not only as a wrong place.
        return w.time.frameCount * 1000003u;
    });
    // Five frames past the second regular check, so the last frame is not due for one and Finish
    // has to add it.
    const std::uint64_t last = engine::kCheckEveryFrames * 2 + 5;
    for (std::uint64_t f = 1; f <= last; ++f) {
        world.time.frameCount = f;
        recorder.Run(engine::Phase::Draw, world);
    }
    // Counted before Finish, which adds the third check expected below.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(recorder.Finish(world), "");
    engine::Recording r;
    ASSERT_EQ(engine::ParseRecording(recorder.Text(world), r), "");
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> checks = {
        {engine::kCheckEveryFrames, engine::kCheckEveryFrames * 1000003u},
        {engine::kCheckEveryFrames * 2, engine::kCheckEveryFrames * 2 * 1000003u},
        {last, last * 1000003u},
    };
    EXPECT_EQ(r.checks, checks);
    EXPECT_EQ(r.end, last);
}

TEST(Recording, WhatIsNotARecordingOrIsDamagedIsRefusedWithTheLine) {
    const std::string head = "recording 1\nseed 1\ndt 0.0166666675\ncontent abc\n";
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"a script", "at 1 tap 10 10\n", "line 1: this is not a recording of the game: a recording starts with 'recording 1', found 'at 1 tap 10 10'"},
        {"nothing", "# only a comment\n", "this is not a recording of the game: it is empty (a recording starts with 'recording 1')"},
        {"a later format", "# made later\nrecording 2\n", "line 2: the recording's format is 2, newer than this game reads (1): replay it with the version of the game that made it"},
        {"no seed", "recording 1\ndt 0.02\ncontent abc\n", "the recording has no 'seed' line"},
        {"no content", "recording 1\nseed 1\ndt 0.02\n", "the recording has no 'content' line"},
        {"a seed twice", head + "seed 2\n", "line 5: a second 'seed' line"},
        {"a frame time out of range", "recording 1\ndt 5\n", "line 2: the frame time dt must be a number from 0.0001 to 1, found '5'"},
        {"an unknown phase", head + "frame 3 touch 0 pressed 1 1\n", "line 5: unknown touch phase 'pressed' (began, moved, stationary, ended or cancelled)"},
        {"a touch without its position", head + "frame 3 touch 0 began 1\n", "line 5: usage: frame N touch FINGER PHASE X Y, or frame N touch none"},
        {"frames out of order", head + "frame 9 console A\nframe 8 console B\n", "line 6: frame 8 comes after frame 9: a recording's lines are in frame order"},
        {"frame 0", head + "frame 0 console A\n", "line 5: the frame must be a whole number from 1 to 18446744073709551615, found '0'"},
        {"touches and none in one frame", head + "frame 2 touch 0 began 1 1\nframe 2 touch none\n", "line 6: 'touch none' for a frame whose touches are given"},
        {"a short check", head + "frame 30 check 12ab\n", "line 5: usage: frame N check HEX (16 hex digits)"},
        {"an end before its last frame", head + "frame 30 resume\nend 20\n", "line 6: the recording ends at frame 20 but names frame 30 before it"},
        {"a line after the end", head + "end 20\nframe 30 resume\n", "line 6: nothing may follow the recording's 'end' line, found 'frame'"},
        {"a broken escape", head + "store key \\x4\n", "line 5: a '\\' in a store line must start an escape \\xNN"},
        {"an unknown line", head + "speed 2\n", "line 5: unknown line 'speed' (made-by, seed, dt, content, store, frame or end)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Recording r;
        EXPECT_EQ(engine::ParseRecording(c.text, r), c.error);
    }
}

TEST(Recording, ARecordingCutShortPlaysToTheLastFrameItNames) {
    engine::Recording r;
    // There is no end line here. The last touch is in frame 7, but the check names frame 40, so
    // the length is 40.
    ASSERT_EQ(engine::ParseRecording("recording 1\nseed 1\ndt 0.02\ncontent abc\nframe 7 touch 0 began 1 2\nframe 40 check 0000000000000001\n", r), "");
    EXPECT_FALSE(r.end);
    EXPECT_EQ(r.Frames(), 40u);
    // Comments, blank lines and leading spaces before the first real line do not hide a recording.
    EXPECT_TRUE(engine::LooksLikeRecording("# comment\n\n  recording 1\n"));
    EXPECT_FALSE(engine::LooksLikeRecording("at 1 press FightButton\n"));
}

}  // namespace
