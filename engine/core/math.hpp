#pragma once
// Vector and rotation types of the engine, and the game's Euler-angle convention on top of glm:
// degrees, yaw about Y, pitch about X, roll about Z, composed as R = Ry(yaw) * Rx(pitch) * Rz(roll),
// read back in [0, 360). A positive yaw turns +Z towards +X.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline const Vec3 kForward{0.f, 0.f, 1.f};
inline const Vec3 kUp{0.f, 1.f, 0.f};
inline const Vec3 kRight{1.f, 0.f, 0.f};

// euler = (pitch about X, yaw about Y, roll about Z), in degrees.
Quat QuatFromEuler(const Vec3& eulerDegrees);
// The inverse of QuatFromEuler, each angle in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// The rotation that turns +Z onto forward with +Y as near to up as it can be (identity for a zero forward).
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

}  // namespace engine
