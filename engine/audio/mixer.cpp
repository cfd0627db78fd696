/*
 * Mixes playing effects and one looping clip into a stereo buffer. Clips are mono, so Mix sums
 * everything into the left slots, loop first and voices after, and the last pass limits each sum
 * and copies it to both sides. Voices refer to clips by index, and clips are not removed, so an id
 * stays valid for the mixer's life.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

int Mixer::AddClip(AudioClip clip) {
    clips_.push_back(std::move(clip));
    return static_cast<int>(clips_.size() - 1);
}

const AudioClip* Mixer::Clip(int id) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= clips_.size()) return nullptr;
    return &clips_[static_cast<std::size_t>(id)];
}

void Mixer::Play(int clip, float gain) {
    const AudioClip* c = Clip(clip);
    if (!effectsOn_ || !c || c->samples.empty() || gain <= 0.f) return;
    // New voices are appended and removal keeps their order, so the front one is the oldest.
    if (voices_.size() >= static_cast<std::size_t>(kMaxVoices)) voices_.erase(voices_.begin());
    voices_.push_back({clip, 0, gain});
}

void Mixer::SetLoop(int clip, float gain) {
    // Setting the same clip again, say with a new gain, keeps its place instead of restarting it.
    if (clip != loopClip_) loopPosition_ = 0;
    loopClip_ = Clip(clip) ? clip : -1;
    loopGain_ = gain;
}

void Mixer::SetEffectsOn(bool on) {
    effectsOn_ = on;
    if (!on) voices_.clear();
}

void Mixer::SetLoopOn(bool on) { loopOn_ = on; }

void Mixer::Mix(float* stereo, std::size_t frames) {
    std::fill(stereo, stereo + frames * 2, 0.f);
    // At 44100 Hz this is 1/11025 a frame, so a full fade takes 11025 frames.
    const float ramp = 1.f / (0.25f * static_cast<float>(sampleRate_));  // a quarter-second fade
    const AudioClip* loop = Clip(loopClip_);
    for (std::size_t i = 0; i < frames; ++i) {
        float s = 0.f;
        if (loop && !loop->samples.empty()) {
            const float target = loopOn_ ? 1.f : 0.f;
            loopLevel_ += std::clamp(target - loopLevel_, -ramp, ramp);
            if (loopLevel_ > 0.f) s += loop->samples[loopPosition_] * loopGain_ * loopLevel_;
            // The loop keeps its place while silent, so it comes back where it would have been.
            loopPosition_ = (loopPosition_ + 1) % loop->samples.size();
        }
        stereo[2 * i] = s;
    }
    for (Voice& v : voices_) {
        const auto& samples = clips_[static_cast<std::size_t>(v.clip)].samples;
        // With 1000 samples, position 900 and 512 frames, only 100 are added.
        const std::size_t n = std::min(frames, samples.size() - v.position);
        for (std::size_t i = 0; i < n; ++i) stereo[2 * i] += samples[v.position + i] * v.gain;
        v.position += n;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.position >= clips_[static_cast<std::size_t>(v.clip)].samples.size(); }),
                  voices_.end());
    // A soft limit keeps a pile of effects from clipping harshly.
    for (std::size_t i = 0; i < frames; ++i) {
        const float m = std::tanh(stereo[2 * i]);
        stereo[2 * i] = m;
        stereo[2 * i + 1] = m;
    }
}

}  // namespace engine
