#pragma once
// The game's one random source: seeded per run so that a run can be replayed exactly, on any platform:
// Range, which is all the game draws, is computed here rather than by the standard library's
// distributions, whose algorithms are each library's own (the browser's libc++ and the desktop's
// libstdc++ would tell different games). RangeInt still uses the library's: only the publisher SDK's
// own source draws from it, for an id that is no part of the game.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) {
        engine_.seed(seed);
        draws_ = 0;
    }
    // Uniform over the closed range [min, max] (either order).
    float Range(float min, float max);
    // Uniform over [min, max).
    int RangeInt(int min, int max);
    // How many numbers have been drawn since the seed: a replay that draws one more or one less than
    // its recording has gone another way.
    std::uint64_t Draws() const { return draws_; }

private:
    std::mt19937_64 engine_;
    std::uint64_t draws_ = 0;
};

}  // namespace engine
