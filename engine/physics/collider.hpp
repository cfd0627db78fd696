#pragma once
// Colliders: the shapes the physics sees. A collider follows its node's world pose and scale; it takes
// part in the physics while it is active and enabled, on its node's layer.
//
// A collider belongs to the nearest Rigidbody on its node or above it (its attached rigidbody), or to
// none (a static collider). Solid colliders on the node of a dynamic rigidbody form that body's shape;
// every other collider (triggers, colliders below a dynamic body's node, static and kinematic ones) is
// moved to its node's pose in each physics step. The attached rigidbody is looked up when the collider
// is enabled and whenever a rigidbody on its node or above is enabled or disabled; moving the node under
// another body with SetParent does not re-attach it until then.
//
// Sizes are in the node's local units: the world size is the local one times the node's scale (a sphere
// takes the largest scale axis, a capsule's radius the larger of x and z).
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger lets everything pass and reports overlaps; a solid collider blocks dynamic bodies.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);

    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);

    // The rigidbody this collider moves with: on its node or the nearest one above; none for a static
    // collider or one not in the physics.
    Rigidbody* AttachedRigidbody() const { return attached_.Get(); }
    // The node standing for the whole body: the attached rigidbody's node, or the collider's own.
    Node* BodyNode() const;

    // Whether a world point lies inside (or on) the collider as it last took part in the physics.
    bool ContainsPoint(const Vec3& worldPoint) const;

    // Creation order: ties in trigger callbacks are broken by it.
    std::uint64_t Serial() const { return serial_; }

protected:
    Collider();
    // Shape parameters changed: the physics rebuilds the shape in its next step.
    void MarkShapeDirty();

    // The shape for the given absolute world scale, and the same test in the shape's own frame
    // (centred on the shape, unscaled world units).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
    virtual bool ContainsLocal(const Vec3& p, const Vec3& scale) const = 0;

    void OnEnable() final;
    void OnDisable() final;
    void OnTransformChanged() final;

private:
    friend class Physics;

    bool isTrigger_ = false;
    Vec3 center_{0.f};
    std::uint64_t serial_;

    // Kept by the physics while registered.
    Physics* physics_ = nullptr;
    std::uint32_t generation_ = 0;  // grows with every registration: trigger events from an older one are dropped
    std::size_t index_ = 0;         // in the physics' list
    Ref<Rigidbody> attached_;
    Rigidbody* partOf_ = nullptr;   // the dynamic body whose compound holds this shape, if any
    int partIndex_ = -1;            // child index in that compound
    bool inWorld_ = false;          // own object_ is in the Bullet world
    std::size_t awakeIndex_ = static_cast<std::size_t>(-1);  // in the physics' list of objects awake this phase
    std::size_t movedIndex_ = static_cast<std::size_t>(-1);  // in its list of colliders to move in the next sync
    bool shapeDirty_ = true;
    Vec3 shapeScale_{0.f};          // the absolute scale shape_ was made for
    std::uint64_t syncedStamp_ = 0;
    Quat syncedRotation_{1.f, 0.f, 0.f, 0.f};  // the node's world rotation in object_'s basis
    std::shared_ptr<btCollisionShape> shape_;  // a box of the same size is shared with the other colliders of that size
    std::unique_ptr<btCollisionObject> object_;
};

// A box of the given full size around the centre.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.f), bool isTrigger = false);
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    bool ContainsLocal(const Vec3& p, const Vec3& scale) const override;

private:
    Vec3 size_{1.f};
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vec3& center = Vec3(0.f), bool isTrigger = false);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    bool ContainsLocal(const Vec3& p, const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

// Upright along the node's Y axis; height is the full height, caps included (never less than 2 x radius).
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, const Vec3& center = Vec3(0.f), bool isTrigger = false);
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    void SetRadius(float radius);
    void SetHeight(float height);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    bool ContainsLocal(const Vec3& p, const Vec3& scale) const override;

private:
    // World radius and the half length of the straight part, for an absolute scale.
    void Dimensions(const Vec3& scale, float& radius, float& halfSegment) const;
    float radius_ = 0.5f;
    float height_ = 2.f;
};

}  // namespace engine
