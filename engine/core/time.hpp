#pragma once
#include <cstdint>

namespace engine {

// Frame time as the game sees it. Scaled values stop when timeScale is 0; unscaled ones never do.
// Times are kept in double so that summing many fixed deltas does not drift visibly.
struct Time {
    float deltaTime = 0.f;          // scaled duration of the current frame, seconds
    float unscaledDeltaTime = 0.f;  // real duration of the current frame, seconds
    double time = 0.0;              // scaled seconds since the world began, at this frame
    double unscaledTime = 0.0;      // real seconds since the world began, at this frame
    float timeScale = 1.f;          // 0 pauses every scaled timer, routine and tween
    int targetFrameRate = -1;       // a wish for the windowed loop; the headless runner uses its own fixed delta
    std::uint64_t frameCount = 0;   // frames begun so far; the first frame is 1
};

}  // namespace engine
