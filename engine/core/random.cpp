#include "engine/core/random.hpp"

#include <cmath>
#include <limits>

namespace engine {

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    ++draws_;
    // One 64-bit draw made a float in [0, 1), as libstdc++'s generate_canonical<float> makes it (so a
    // desktop run with a seed plays as it always did); nextafter makes the upper bound reachable: the
    // game's random values are over a closed range.
    float unit = static_cast<float>(engine_()) / 18446744073709551616.f;
    if (unit >= 1.f) unit = std::nextafter(1.f, 0.f);
    const float upper = std::nextafter(max, std::numeric_limits<float>::max());
    return std::fmin(unit * (upper - min) + min, max);
}

int Random::RangeInt(int min, int max) {
    if (max <= min) return min;
    ++draws_;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

}  // namespace engine
