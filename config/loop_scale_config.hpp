#pragma once
// How a pulsing node breathes: amplitude added to its rest scale, and angular speed.
struct LoopScaleConfig {
    float scaleOffset = 0.f;
    float frequency = 0.f;  // radians per second

    float ScaleOffset() const { return scaleOffset; }
    float Frequency() const { return frequency; }
};
