/*
 * Keeps one process-wide list of enabled cameras and converts between world positions and screen
 * pixels. Main searches that list, which OnEnable and OnDisable maintain. WorldToScreenPoint goes
 * forward through the view and projection matrices; ScreenPointToRay and ScreenToWorldPoint go
 * back through ViewDirection, which undoes the same projection, so the two directions agree.
 */
#include "engine/render/camera.hpp"

#include "engine/core/portable_math.hpp"
#include "engine/reflect/registry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.hpp"
#include "engine/render/screen.hpp"

namespace engine {
namespace {
// Enabled cameras of every world, in the order they were enabled; a camera leaves when disabled.
std::vector<Ref<Camera>>& EnabledCameras() {
    // Built on first call, so it doesn't depend on the order of static initialisers.
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

void Forget(const Camera* c) {
    auto& list = EnabledCameras();
    // Entries whose Ref has become empty are swept out in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Camera>& r) { return !r || r.Get() == c; }), list.end());
}
}  // namespace

void Camera::OnEnable() {
    // Removing first keeps one entry per camera and puts a re-enabled one last in the search
    // order.
    Forget(this);
    EnabledCameras().emplace_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera* Camera::Main() {
    const World* w = World::Current();
    return w ? Main(*w) : nullptr;
}

Camera* Camera::Main(const World& world) {
    // The list spans worlds, so the camera's own world has to be compared too.
    for (const Ref<Camera>& r : EnabledCameras())
        if (Camera* c = r.Get(); c && c->isMain && c->IsActiveAndEnabled() && &c->GetWorld() == &world) return c;
    return nullptr;
}

Vec2 Camera::PixelSize() const { return Screen::SizeOf(GetWorld()); }

float Camera::Aspect() const {
    const Vec2 s = PixelSize();
    return s.x / s.y;
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Node& n = *GetNode();
    const Mat4 cameraToWorld = glm::translate(Mat4(1.f), n.Position()) * glm::mat4_cast(n.Rotation());
    return glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
    // Left-handed: camera-space z grows away from the camera, and clip w equals it.
    // glm::perspectiveLH_NO, on the portable tangent: where a touch lands in the world is the game's
    // state, the same on every platform.
    const float tanHalfFovy = portable::Tan(glm::radians(fieldOfView) / 2.f);
    Mat4 m(0.f);
    // At 60 degrees the tangent is 0.577, so m[1][1] is 1.732; at 16:9 m[0][0] is 0.974.
    m[0][0] = 1.f / (Aspect() * tanHalfFovy);
    m[1][1] = 1.f / tanHalfFovy;
    // With the m[3][2] term, depth maps to -1 at the near plane and +1 at the far one; the two
    // distances must differ.
    m[2][2] = (farClipPlane + nearClipPlane) / (farClipPlane - nearClipPlane);
    m[2][3] = 1.f;
    m[3][2] = -(2.f * farClipPlane * nearClipPlane) / (farClipPlane - nearClipPlane);
    return m;
}

Vec3 Camera::ViewDirection(Vec2 screenPoint) const {
    const Vec2 size = PixelSize();
    const Vec2 ndc = screenPoint / size * 2.f - 1.f;
    const Mat4 p = ProjectionMatrix();
    // At z = 1 clip w is 1, so dividing by the two scales inverts the projection.
    return {ndc.x / p[0][0], ndc.y / p[1][1], 1.f};
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Node& n = *GetNode();
    const Vec3 view = ViewDirection(screenPoint);
    const Quat r = n.Rotation();
    // The view vector has z = 1, so scaling it by nearClipPlane lands exactly on the near plane.
    return {n.Position() + r * (view * nearClipPlane), glm::normalize(r * view)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
    const Vec4 view = WorldToCameraMatrix() * Vec4(worldPoint, 1.f);
    const Vec4 clip = ProjectionMatrix() * view;
    float w = clip.w;
    if (std::abs(w) < 1e-7f) w = std::copysign(1e-7f, w);  // on the camera's plane: far off screen, not infinite
    const Vec2 ndc = Vec2(clip.x, clip.y) / w;
    const Vec2 px = (ndc * 0.5f + 0.5f) * PixelSize();
    return {px.x, px.y, view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPoint) const {
    const Node& n = *GetNode();
    // Scaling a vector of z = 1 makes screenPoint.z the depth along the view axis, as
    // WorldToScreenPoint returns it.
    const Vec3 view = ViewDirection(Vec2(screenPoint)) * screenPoint.z;
    return n.Position() + n.Rotation() * view;
}

namespace {
const reflect::ComponentType<Camera> kCamera{"Camera", [](auto& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("isMain", &Camera::isMain);
}};
}  // namespace

}  // namespace engine
