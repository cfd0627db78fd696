/*
 * Generates mono samples by arithmetic. AddNote sums shaped waveforms into a clip, while LowPass
 * and Normalize rework a whole clip in place. Notes are added without clamping, so overlapping
 * ones can exceed 1 until Normalize scales the result.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <cmath>

namespace engine::synth {
namespace {
constexpr float kTwoPi = 6.28318530718f;
}

AudioClip Silence(float seconds, int sampleRate) {
    AudioClip c;
    c.sampleRate = sampleRate;
    c.samples.assign(static_cast<std::size_t>(std::max(0.f, seconds) * static_cast<float>(sampleRate)), 0.f);
    return c;
}

// Twelve semitones double the frequency: 0 gives 440, 12 gives 880, -12 gives 220.
float Semitone(float fromA4) { return 440.f * std::pow(2.f, fromA4 / 12.f); }

void AddNote(AudioClip& clip, const Note& note, bool wrap) {
    const float rate = static_cast<float>(clip.sampleRate);
    const auto first = static_cast<std::size_t>(std::max(0.f, note.start) * rate);
    const auto count = static_cast<std::size_t>(std::max(0.f, note.length) * rate);
    if (count == 0) return;
    if (!wrap && clip.samples.size() < first + count) clip.samples.resize(first + count, 0.f);
    // There is no length to wrap around, and the modulo below would divide by zero.
    if (wrap && clip.samples.empty()) return;

    std::uint32_t noise = note.seed ? note.seed : 1u;
    float phase = 0.f;
    float held = 0.f;  // noise is held between its steps for a softer, pitched hiss
    // Interpolating the logarithm makes the pitch glide evenly: from 220 to 880, halfway is 440. A
    // glide needs a starting frequency above 0.
    const float glide = note.frequencyEnd > 0.f ? std::log(note.frequencyEnd / note.frequency) : 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float k = static_cast<float>(i) / static_cast<float>(count);
        // Most notes keep their pitch: exp(0) is 1, so the product would be the frequency itself.
        float f = glide != 0.f ? note.frequency * std::exp(glide * k) : note.frequency;
        if (note.vibrato > 0.f) f *= std::pow(2.f, note.vibrato * std::sin(kTwoPi * 5.5f * t) / 12.f);
        const float previous = phase;
        phase += f / rate;
        // Phase is accumulated and kept in [0, 1), so the wave stays continuous while f changes.
        phase -= std::floor(phase);
        float v = 0.f;
        switch (note.wave) {
            case Wave::Sine: v = std::sin(kTwoPi * phase); break;
            case Wave::Triangle: v = 4.f * std::abs(phase - 0.5f) - 1.f; break;
            case Wave::Square: v = phase < 0.5f ? 0.7f : -0.7f; break;
            case Wave::Saw: v = 2.f * phase - 1.f; break;
            case Wave::Noise:
                // A new value is drawn once per cycle, so the frequency sets how fast the noise
                // steps.
                if (phase < previous || i == 0) {
                    noise = noise * 1664525u + 1013904223u;
                    // The top 24 bits divided by 2^23 span 0 to just under 2, hence [-1, 1).
                    held = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.f;
                }
                v = held;
                break;
        }
        float env = note.attack > 0.f ? std::min(1.f, t / note.attack) : 1.f;
        if (note.decay > 0.f) env *= std::exp(-note.decay * std::max(0.f, t - note.attack));
        const float left = note.length - t;
        if (note.release > 0.f && left < note.release) env *= std::max(0.f, left / note.release);
        std::size_t at = first + i;
        // The tail folds onto the start so that a loop joins up: in 1000 samples, 1010 lands on
        // 10.
        if (wrap) at %= clip.samples.size();
        clip.samples[at] += v * env * note.gain;
    }
}

void LowPass(AudioClip& clip, float cutoffHz) {
    if (clip.samples.empty() || cutoffHz <= 0.f) return;
    const float dt = 1.f / static_cast<float>(clip.sampleRate);
    const float rc = 1.f / (kTwoPi * cutoffHz);
    // One-pole smoothing: a lies between 0 and 1, and a lower cutoff makes y follow more slowly.
    const float a = dt / (rc + dt);
    float y = 0.f;
    for (float& s : clip.samples) {
        y += a * (s - y);
        s = y;
    }
}

void Normalize(AudioClip& clip, float peak) {
    float m = 0.f;
    for (float s : clip.samples) m = std::max(m, std::abs(s));
    // A silent clip has no peak to divide by.
    if (m <= 0.f) return;
    const float k = peak / m;
    for (float& s : clip.samples) s *= k;
}

}  // namespace engine::synth
