#pragma once
// The world's sound output: a mixer, and whether a device hears it. Without a device (a server, CI,
// the headless runner) everything is accepted and nothing is heard.
#include "engine/audio/mixer.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {

class Audio : public Subsystem {
public:
    explicit Audio(int sampleRate = 44100) : mixer_(sampleRate) {}
    Mixer& GetMixer() { return mixer_; }
    virtual bool HasDevice() const { return false; }

private:
    Mixer mixer_;
};

}  // namespace engine
