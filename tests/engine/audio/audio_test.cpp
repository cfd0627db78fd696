/*
 * Drives the note synthesiser and the mixer at 8000 Hz and checks the samples they produce. Notes
 * are added to silent clips and inspected directly. One mixer then goes through a fixed sequence
 * of plays, switches and mixes, where each step starts from the voices and loop state the previous
 * one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/synth.hpp"

using namespace engine;

namespace {
constexpr int kRate = 8000;

// A constant level makes the mixed peak predictable: 0.1 s gives 800 samples of 0.5, expected to
// come out at tanh(0.5), about 0.462.
AudioClip Beep(float seconds, float level = 0.5f) {
    AudioClip c;
    c.sampleRate = kRate;
    c.samples.assign(static_cast<std::size_t>(seconds * kRate), level);
    return c;
}

float Peak(const std::vector<float>& s) {
    float m = 0.f;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

// Output is interleaved stereo, so frame i starts at index 2 * i.
std::vector<float> Mix(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames * 2);
    m.Mix(out.data(), frames);
    return out;
}
}  // namespace

TEST(SynthTest, NotesAreDeterministicShapedByTheirEnvelopeAndWrapIntoALoop) {
    synth::Note n;
    n.length = 0.25f;
    n.frequency = 220.f;
    n.wave = synth::Wave::Noise;
    n.release = 0.05f;
    AudioClip a = synth::Silence(0.f, kRate), b = synth::Silence(0.f, kRate);
    synth::AddNote(a, n);
    synth::AddNote(b, n);
    ASSERT_EQ(a.samples.size(), 2000u);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_GT(Peak(a.samples), 0.1f);
    EXPECT_NEAR(a.samples.back(), 0.f, 1e-3f) << "released to silence";

    AudioClip loop = synth::Silence(1.f, kRate);
    n.start = 0.9f;
    n.wave = synth::Wave::Sine;
    synth::AddNote(loop, n, true);
    EXPECT_EQ(loop.samples.size(), 8000u) << "a wrapped note does not lengthen the loop";
    // The note lasts from 0.9 s to 1.15 s, so its wrapped part covers the first 1200 samples; two
    // neighbours are summed because a sine can cross zero at one of them.
    EXPECT_GT(std::abs(loop.samples[400]) + std::abs(loop.samples[401]), 0.f) << "its tail is at the start";
}

TEST(MixerTest, EffectsAndTheLoopObeyTheirSwitchesAndTheOutputStaysInRange) {
    Mixer m(kRate);
    const int beep = m.AddClip(Beep(0.1f));
    const int loop = m.AddClip(Beep(0.5f, 0.2f));
    m.SetLoop(loop, 1.f);
    m.SetLoopOn(false);
    EXPECT_EQ(Peak(Mix(m, 800)), 0.f) << "nothing plays yet";

    m.Play(beep);
    EXPECT_NEAR(Peak(Mix(m, 400)), std::tanh(0.5f), 1e-4f);
    EXPECT_EQ(m.PlayingVoices(), 1);
    // 400 of the beep's 800 frames are already played, so this mix runs past its end.
    Mix(m, 800);
    EXPECT_EQ(m.PlayingVoices(), 0) << "a finished effect lets go of its voice";

    m.SetEffectsOn(false);
    m.Play(beep);
    EXPECT_EQ(Peak(Mix(m, 400)), 0.f);

    m.SetLoopOn(true);
    const auto rising = Mix(m, 4000);
    EXPECT_LT(std::abs(rising[0]), 0.01f) << "fades in rather than clicking";
    EXPECT_NEAR(rising[2 * 3999], std::tanh(0.2f), 1e-4f);
    m.SetLoopOn(false);
    const auto falling = Mix(m, 4000);
    EXPECT_GT(std::abs(falling[0]), 0.1f);
    EXPECT_EQ(falling[2 * 3999], 0.f);

    m.SetEffectsOn(true);
    for (int i = 0; i < 100; ++i) m.Play(beep, 2.f);
    EXPECT_EQ(m.PlayingVoices(), Mixer::kMaxVoices);
    const auto loud = Mix(m, 100);
    EXPECT_LE(Peak(loud), 1.f);
    EXPECT_EQ(loud[0], loud[1]) << "both channels";
}
