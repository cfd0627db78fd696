#pragma once
// Mixes sound effects and one background loop into stereo samples. Pure computation: a platform's
// audio back-end asks it for samples (on the main thread, ahead of the device), tests read them.
//
// Effects and the loop each have a switch. Turning effects off silences those playing and ignores new
// ones; the loop fades in and out over a short ramp rather than clicking.
#include <cstddef>
#include <vector>

#include "engine/audio/clip.hpp"

namespace engine {

class Mixer {
public:
    static constexpr int kMaxVoices = 24;  // beyond it, a new effect takes the oldest one's place

    explicit Mixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}
    int SampleRate() const { return sampleRate_; }

    // The clip's id for Play and SetLoop. Clips are played at the mixer's rate, whatever rate they were made at.
    int AddClip(AudioClip clip);
    const AudioClip* Clip(int id) const;

    void Play(int clip, float gain = 1.f);
    // -1: no loop.
    void SetLoop(int clip, float gain = 1.f);
    void SetEffectsOn(bool on);
    void SetLoopOn(bool on);
    bool EffectsOn() const { return effectsOn_; }
    bool LoopOn() const { return loopOn_; }
    int PlayingVoices() const { return static_cast<int>(voices_.size()); }

    // Writes frames of interleaved left/right samples, each within [-1, 1].
    void Mix(float* stereo, std::size_t frames);

private:
    struct Voice {
        int clip;
        std::size_t position;
        float gain;
    };
    int sampleRate_;
    std::vector<AudioClip> clips_;
    std::vector<Voice> voices_;
    bool effectsOn_ = true;
    bool loopOn_ = true;
    int loopClip_ = -1;
    float loopGain_ = 1.f;
    std::size_t loopPosition_ = 0;
    float loopLevel_ = 0.f;  // ramps towards 1 or 0
};

}  // namespace engine
