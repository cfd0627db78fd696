#pragma once
// A particle emitter's state (nothing is drawn headless). With playOnAwake it plays each time its
// node becomes active, so a pooled effect plays again whenever it is taken from its pool. It stops
// when its node is deactivated, when Stop is called, or, without loop, after duration seconds of
// scaled time.
#include <cstdint>

#include "engine/core/component.hpp"

namespace engine {

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.f;  // seconds of one cycle

    // Starts from the beginning unless already playing. Does nothing while the system is not active
    // and enabled (activate its node first).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Scaled seconds since the last Play started it.
    float Time() const { return time_; }
    // How many times it has started playing.
    int PlayCount() const { return playCount_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0.f;
    int playCount_ = 0;
    std::uint64_t startFrame_ = 0;
};

}  // namespace engine
