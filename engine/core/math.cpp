#include "engine/core/math.hpp"

#include <cmath>

#include "engine/core/portable_math.hpp"

namespace engine {
namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f) d -= 360.f;  // fmod of -1e-8 plus 360 rounds to 360
    return d;
}

// glm::angleAxis, on the portable sine and cosine.
Quat AngleAxis(float degrees, const Vec3& axis) {
    float s = 0.f, c = 0.f;
    portable::SinCos(glm::radians(degrees) * 0.5f, s, c);
    return Quat(c, axis * s);
}
}  // namespace

Quat QuatFromEuler(const Vec3& e) {
    const Quat qy = AngleAxis(e.y, kUp);
    const Quat qx = AngleAxis(e.x, kRight);
    const Quat qz = AngleAxis(e.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& q) {
    // glm matrices are column-major: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    const float sx = glm::clamp(-m12, -1.f, 1.f);
    float pitch = portable::Asin(sx);
    float yaw = 0.f;
    float roll = 0.f;
    if (std::abs(sx) < 0.9999f) {
        yaw = portable::Atan2(m[2][0], m[2][2]);
        roll = portable::Atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis; put it all in yaw.
        yaw = portable::Atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1.f, 0.f, 0.f, 0.f);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
