#pragma once
// A sound as samples: mono, floats in [-1, 1], at a fixed rate.
#include <vector>

namespace engine {

struct AudioClip {
    int sampleRate = 44100;
    std::vector<float> samples;

    float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.f; }
};

}  // namespace engine
