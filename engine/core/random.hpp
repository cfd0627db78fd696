#pragma once
// The game's one random source: seeded per run so that a run can be replayed exactly.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // Uniform over the closed range [min, max] (either order).
    float Range(float min, float max);
    // Uniform over [min, max).
    int RangeInt(int min, int max);

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
