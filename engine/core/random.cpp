#include "engine/core/random.hpp"

#include <cmath>
#include <limits>

namespace engine {

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // nextafter makes the upper bound reachable: the game's random values are over a closed range.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, std::numeric_limits<float>::max()));
    return std::fmin(d(engine_), max);
}

int Random::RangeInt(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

}  // namespace engine
