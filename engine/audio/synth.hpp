#pragma once
// Sound made in code: notes of simple waves with an envelope and a pitch glide, mixed into a clip.
// The game's effects and its music are written with these at start-up; there are no sound files.
// Everything is deterministic (the noise too), so the same code always gives the same samples.
#include <cstdint>

#include "engine/audio/clip.hpp"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
    float start = 0.f;    // seconds into the clip
    float length = 0.2f;  // seconds, release included
    float frequency = 440.f;
    float frequencyEnd = 0.f;  // 0: no glide; otherwise glides there exponentially over the note
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    float attack = 0.005f;  // seconds to full gain
    float release = 0.1f;   // seconds to silence at the end (the rest is a gentle decay)
    float decay = 0.f;      // how fast the gain sinks after the attack, per second (0: held)
    float vibrato = 0.f;    // depth in semitones, at 5.5 Hz
    std::uint32_t seed = 1; // for Noise
};

// A clip of silence.
AudioClip Silence(float seconds, int sampleRate = 44100);
// Adds the note into the clip, lengthening it as needed. With wrap, a note running past the end
// continues at the start (seamless loops).
void AddNote(AudioClip& clip, const Note& note, bool wrap = false);
// A one-pole low-pass over the whole clip.
void LowPass(AudioClip& clip, float cutoffHz);
// Scales the clip so its loudest sample reaches peak.
void Normalize(AudioClip& clip, float peak);
// A note's frequency: 0 is A4 (440 Hz), 12 an octave up.
float Semitone(float fromA4);

}  // namespace engine::synth
