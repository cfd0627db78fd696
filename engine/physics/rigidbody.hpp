#pragma once
// A rigid body: makes its node's colliders (and those below it) move as one body.
//
// Kinematic: the body follows its node, which game code moves; forces and gravity do nothing.
// Dynamic: the physics moves it under gravity, forces and contacts, and writes its pose back to the
// node after every step. Its shape is made of the solid colliders on its own node; colliders further
// down ride along with the node. Moving a dynamic body's node from game code teleports the body.
// Switching between the two at run time keeps the pose; a body turned dynamic starts at rest.
//
// Dynamic bodies never fall asleep: the game has few of them, and a sleeping body would miss the
// kinematic objects that move into it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class Physics;

class Rigidbody : public Component {
public:
    explicit Rigidbody(bool isKinematic = false, float mass = 1.f);
    ~Rigidbody() override;

    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool isKinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    float Mass() const { return mass_; }
    // Masses at or below zero are raised to a small positive one (a dynamic body needs a mass).
    void SetMass(float mass);

    // World linear velocity in units per second; zero for a kinematic body or one not in the physics.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Radians per second about the world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);

    // A continuous force through the centre of mass, in newtons, applied over the next fixed physics
    // step only: that step changes the velocity by force / mass x step. Calls before one step add up.
    // Ignored by kinematic bodies.
    void AddForce(const Vec3& force);

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class Physics;
    friend class Collider;

    bool isKinematic_;
    bool useGravity_ = true;
    float mass_;
    Vec3 pendingForce_{0.f};
    Vec3 savedVelocity_{0.f};
    Vec3 savedAngularVelocity_{0.f};

    // Kept by the physics while registered.
    Physics* physics_ = nullptr;
    int id_ = 0;  // non-zero while registered: colliders of one body never touch each other
    std::size_t index_ = 0;
    std::uint64_t syncedStamp_ = 0;
    std::vector<Collider*> parts_;  // registered colliders in the compound, child order
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
};

}  // namespace engine
