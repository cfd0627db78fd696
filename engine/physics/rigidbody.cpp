/*
 * Holds a body's settings and hands changes on to the physics it is registered with. Each setter
 * stores its new value first and tells the physics after; with physics_ null the value is simply
 * kept. Velocities live in the Bullet body, while forces gather in pendingForce_.
 */
#include "engine/physics/rigidbody.hpp"
#include "engine/reflect/registry.hpp"

#include <btBulletDynamicsCommon.h>

#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

namespace engine {
namespace {
constexpr float kMinMass = 1e-4f;

Vec3 ToVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
}  // namespace

Rigidbody::Rigidbody(bool isKinematic, float mass) : isKinematic_(isKinematic), mass_(mass > kMinMass ? mass : kMinMass) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetKinematic(bool isKinematic) {
    if (isKinematic_ == isKinematic) return;
    isKinematic_ = isKinematic;
    // Force and velocities from the old mode are cleared before the physics hears of the switch,
    // so it finds none of them.
    pendingForce_ = Vec3(0.f);
    savedVelocity_ = savedAngularVelocity_ = Vec3(0.f);
    if (physics_) physics_->KinematicChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    if (physics_) physics_->GravityChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    // Zero, -5 and NaN all end up as 0.0001, since none of them compares greater than kMinMass.
    mass_ = mass > kMinMass ? mass : kMinMass;
    if (physics_) physics_->MassChanged(*this);
}

Vec3 Rigidbody::Velocity() const { return body_ ? ToVec3(body_->getLinearVelocity()) : Vec3(0.f); }

void Rigidbody::SetVelocity(const Vec3& v) {
    // Without a Bullet body the velocity is dropped, not kept for later.
    if (body_) body_->setLinearVelocity(btVector3(v.x, v.y, v.z));
}

Vec3 Rigidbody::AngularVelocity() const { return body_ ? ToVec3(body_->getAngularVelocity()) : Vec3(0.f); }

void Rigidbody::SetAngularVelocity(const Vec3& v) {
    if (body_) body_->setAngularVelocity(btVector3(v.x, v.y, v.z));
}

void Rigidbody::AddForce(const Vec3& force) {
    if (!isKinematic_) pendingForce_ += force;
}

void Rigidbody::OnEnable() { Physics::Get(GetWorld()).Add(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

namespace {
const reflect::ComponentType<Rigidbody> kRigidbody{"Rigidbody", [](auto& t) {
    // Properties go through the setters, so they get the same mass limit and the same notices to
    // the physics.
    t.Property("isKinematic", &Rigidbody::SetKinematic).Property("useGravity", &Rigidbody::SetUseGravity).Property("mass", &Rigidbody::SetMass);
}};
}  // namespace

}  // namespace engine
