#pragma once
// A perspective camera. It looks along its node's forward (+Z) with its node's up (+Y) as the top
// of the screen, over the whole screen (Screen::SizeOf). Camera space is x right, y up, z forward;
// the node's scale is ignored.
//
// Screen points are in pixels, origin bottom-left; where a screen point carries a depth, it is the
// distance along the view direction (camera-space z), not along the ray.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class World;

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    Camera() = default;
    explicit Camera(bool isMain) : isMain(isMain) {}

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool isMain = false;  // a candidate for Main()

    // The first camera, in the order they were enabled, that is marked main and is active and
    // enabled in the current world (or the given one); none if there is no such camera.
    static Camera* Main();
    static Camera* Main(const World& world);

    Vec2 PixelSize() const;
    float Aspect() const;
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;

    // From the point on the near plane under the pixel, away from the camera.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    // (pixel x, pixel y, depth). A point behind the camera has a negative depth and its pixel
    // position is mirrored through the centre: check the depth before using it.
    Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
    // The world point under the pixel (x, y) at the given depth (z).
    Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space direction (not normalised, z = 1) through the pixel.
    Vec3 ViewDirection(Vec2 screenPoint) const;
};

}  // namespace engine
