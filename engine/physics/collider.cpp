/*
 * Holds the shape parameters of box, sphere and capsule colliders and tells the physics when they
 * change. The size and centre setters only store the value and mark the shape dirty; Physics calls
 * MakeShape later, when it next needs the shape. In each type MakeShape and ContainsLocal work
 * from the same dimensions, so the point test agrees with the collision shape. Enabling registers
 * the collider and disabling removes it; outside that span physics_ is null and changes are merely
 * stored.
 */
#include "engine/physics/collider.hpp"
#include "engine/reflect/registry.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {
namespace {
// Counts up from 1 for the whole process, so serials are unique across worlds and 0 is never
// handed out.
std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// Bullet keeps a margin inside boxes; a margin larger than the box itself would round it off.
constexpr float kBoxMargin = 0.04f;
}  // namespace

Collider::Collider() : serial_(NextSerial()) {}

Collider::~Collider() = default;

void Collider::SetTrigger(bool isTrigger) {
    // Setting the same value again must not bother the physics, which relinks colliders on real
    // changes.
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    if (physics_) physics_->TriggerChanged(*this);
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    MarkShapeDirty();
}

// For a collider with its own object, Physics::Sync visits only those listed as moved, so the flag
// has to go together with the Moved call.
void Collider::MarkShapeDirty() {
    shapeDirty_ = true;
    if (physics_) physics_->Moved(*this);
}

void Collider::OnTransformChanged() {
    if (physics_) physics_->Moved(*this);
}

Node* Collider::BodyNode() const {
    if (Rigidbody* rb = attached_.Get()) return rb->GetNode();
    return GetNode();
}

void Collider::OnEnable() {
    // Get adds the Physics subsystem when the world has none, so enabling a collider is enough to
    // bring it up.
    Physics::Get(GetWorld()).Add(*this);
    WatchTransform(true);
}

void Collider::OnDisable() {
    WatchTransform(false);
    // The destructor of Physics clears physics_, so a collider disabled after that skips the
    // removal.
    if (physics_) physics_->Remove(*this);
}

// --- box -------------------------------------------------------------------------------------

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center, bool isTrigger) : size_(size) {
    // The collider is not registered yet, so these calls only store their values.
    SetCenter(center);
    SetTrigger(isTrigger);
}

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
    // The scale is already absolute; abs on the size keeps a negative one from giving negative
    // half extents. Size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
    const Vec3 half = glm::abs(size_) * scale * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin is a quarter of the smallest half extent, capped at kBoxMargin: a half extent of
    // 0.1 gives 0.025, while 0.5 would give 0.125 and is cut to 0.04.
    shape->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return shape;
}

bool BoxCollider::ContainsLocal(const Vec3& p, const Vec3& scale) const {
    const Vec3 half = glm::abs(size_) * scale * 0.5f;
    return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
}

// --- sphere ----------------------------------------------------------------------------------

SphereCollider::SphereCollider(float radius, const Vec3& center, bool isTrigger) : radius_(radius) {
    SetCenter(center);
    SetTrigger(isTrigger);
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeDirty();
}

namespace {
// A sphere cannot stretch along one axis, so the largest scale counts: radius 0.5 at scale (1, 3,
// 2) becomes 1.5.
float SphereRadius(float radius, const Vec3& scale) { return std::abs(radius) * std::max({scale.x, scale.y, scale.z}); }
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
    return std::make_unique<btSphereShape>(SphereRadius(radius_, scale));
}

bool SphereCollider::ContainsLocal(const Vec3& p, const Vec3& scale) const {
    const float r = SphereRadius(radius_, scale);
    return glm::dot(p, p) <= r * r;
}

// --- capsule ---------------------------------------------------------------------------------

CapsuleCollider::CapsuleCollider(float radius, float height, const Vec3& center, bool isTrigger) : radius_(radius), height_(height) {
    SetCenter(center);
    SetTrigger(isTrigger);
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    MarkShapeDirty();
}

void CapsuleCollider::Dimensions(const Vec3& scale, float& radius, float& halfSegment) const {
    radius = std::abs(radius_) * std::max(scale.x, scale.z);
    // The full height is at least two radii, so halfSegment cannot go negative. At scale 1, radius
    // 0.5 and height 2 give 0.5; height 0.6 is raised to 1 and gives 0, a plain sphere.
    const float height = std::max(std::abs(height_) * scale.y, 2.f * radius);
    halfSegment = 0.5f * height - radius;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
    float radius = 0.f, halfSegment = 0.f;
    Dimensions(scale, radius, halfSegment);
    // Bullet takes the length of the straight part, without the caps, hence twice halfSegment and
    // not the height.
    return std::make_unique<btCapsuleShape>(radius, 2.f * halfSegment);
}

bool CapsuleCollider::ContainsLocal(const Vec3& p, const Vec3& scale) const {
    float radius = 0.f, halfSegment = 0.f;
    Dimensions(scale, radius, halfSegment);
    // The nearest point of the straight part to p; the capsule is all points within the radius of
    // it. With radius 0.5 and halfSegment 0.5, p (0.3, 0.8, 0) maps to y 0.5, and 0.18 <= 0.25
    // puts it inside.
    const Vec3 onAxis(0.f, std::clamp(p.y, -halfSegment, halfSegment), 0.f);
    const Vec3 d = p - onAxis;
    return glm::dot(d, d) <= radius * radius;
}

// --- content -------------------------------------------------------------------------------

namespace {
// Properties are bound to the setters, not the fields, so a value set by name also marks the shape
// dirty or reports the trigger change.
const reflect::ComponentType<Collider> kCollider{"Collider", [](auto& t) {
    t.Property("isTrigger", &Collider::SetTrigger).Property("center", &Collider::SetCenter);
}};
const reflect::ComponentType<BoxCollider> kBoxCollider{"BoxCollider", [](auto& t) { t.template Inherit<Collider>().Property("size", &BoxCollider::SetSize); }};
const reflect::ComponentType<SphereCollider> kSphereCollider{"SphereCollider", [](auto& t) {
    t.template Inherit<Collider>().Property("radius", &SphereCollider::SetRadius);
}};
const reflect::ComponentType<CapsuleCollider> kCapsuleCollider{"CapsuleCollider", [](auto& t) {
    t.template Inherit<Collider>().Property("radius", &CapsuleCollider::SetRadius).Property("height", &CapsuleCollider::SetHeight);
}};
}  // namespace

}  // namespace engine
