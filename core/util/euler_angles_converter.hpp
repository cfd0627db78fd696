#pragma once
// Euler angles come back from rotations in [0, 360); gameplay compares them around zero.

class EulerAnglesConverter {
public:
    // An angle in 0 to 360 degrees as -180 to 180; 180 itself stays 180.
    static float Converte(float angle) { return angle > 180.f ? angle - 360.f : angle; }
};
