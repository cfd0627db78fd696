#pragma once
// The physics of a world, on Bullet: colliders, rigid bodies, layers, ray casts and triggers.
//
// Each physics phase (World::Step, after animation):
//   1. colliders whose node moved (they hear of each move as it happens) or whose shape changed, and
//      bodies whose node moved (its transform stamp changed), are moved in Bullet; nothing else is
//      touched
//   2. fixed steps of FixedTimeStep() seconds are taken for the scaled time of the frame (left-over time
//      carries to the next frame, at most MaxSubSteps() steps a frame; time beyond that is dropped)
//   3. dynamic bodies write their pose back to their nodes
//   4. trigger callbacks: exits, then enters
// With a time scale of 0 nothing happens: no steps and no trigger callbacks.
//
// Triggers. A pair starts overlapping when a trigger and another collider (solid or trigger, with or
// without rigid bodies) really intersect (shape against shape, not bounding boxes), their layers
// collide in the matrix, and they are not on the same node or the same rigid body. Overlaps are looked
// at once every physics phase with a non-zero time step, even when no fixed step was due. On a start,
// OnTriggerEnter(other) is called on every active and enabled component of each collider's node; on an
// end, OnTriggerExit(other) likewise. An overlap that ends because the layers stop colliding (a node
// changed layer) ends with an exit. An overlap that ends because a collider left the physics
// (deactivated, disabled or destroyed) ends silently, and no callbacks still queued for it that frame
// are made. Order within a frame: all exits, then all enters; each list by the pair's earlier-created
// collider, then the later one; within a pair, the earlier-created collider's node is called first.
//
// Ray casts see Bullet as of the last physics phase (or the moment a collider was enabled): a node moved
// in Update is found at its new place only after the physics phase, unless SyncTransforms() is called.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/subsystem.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/rigidbody.hpp"

class btCollisionObject;

namespace engine {

class World;
class Node;

struct RaycastHit {
    float distance = 0.f;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    Ref<Collider> collider;
    Ref<Node> node;            // the collider's node
    Ref<Rigidbody> rigidbody;  // the collider's attached rigidbody, if any
    Ref<Node> bodyNode;        // the rigidbody's node, or the collider's own node when it has none
};

class Physics final : public Subsystem {
public:
    static constexpr float kDefaultFixedTimeStep = 1.f / 60.f;
    static constexpr int kDefaultMaxSubSteps = 8;
    // Longer rays are cut to this length.
    static constexpr float kMaxRayDistance = 10000.f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The world's physics, added on first use.
    static Physics& Get(World& world);

    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Physics); }
    void Run(Phase phase, World& world) override;
    void OnLayerChanged(Node& node) override;

    // The nearest collider on the ray within maxDistance whose layer is in layerMask. Triggers are seen
    // only with includeTriggers. A ray starting inside a collider does not see that collider (it does
    // see the others). A zero direction sees nothing; the direction need not be normalised.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                      LayerMaskBits layerMask = kAllLayers, bool includeTriggers = false);
    // The same look, for a caller that uses the answer at once (thousands of fighters look ahead every
    // frame): the nearest collider hit, or none, without the references a RaycastHit makes. With
    // boxesAroundOrigin, a box collider that holds the origin is hit first, at distance 0: a ray that
    // looks for what stands in front sees what stands right on it too.
    Collider* RaycastCollider(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                              LayerMaskBits layerMask = kAllLayers, bool includeTriggers = false, bool boxesAroundOrigin = false);

    // Moves every collider and body whose node moved since the last physics phase, now.
    void SyncTransforms();

    const LayerCollisionMatrix& LayerMatrix() const { return matrix_; }
    // Takes effect at once for every collider (overlaps that stop end with exits in the next phase).
    void SetLayerCollision(int layerA, int layerB, bool collide);

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);
    float FixedTimeStep() const { return fixedTimeStep_; }
    void SetFixedTimeStep(float seconds);
    int MaxSubSteps() const { return maxSubSteps_; }
    void SetMaxSubSteps(int steps) { maxSubSteps_ = steps < 1 ? 1 : steps; }

    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t BodyCount() const { return bodies_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Bullet;
    struct Event;
    struct NearestRay;
    struct NearestShapeHit;
    // Rays whose bounding box has no more cross-section than this (square units) walk the broadphase
    // by that box.
    static constexpr float kBoxWalkCrossSection = 1.f;
    void WalkBroadphase(NearestRay& ray);
    struct Pair {
        std::uint64_t lo, hi;  // serials, lo < hi
        Collider* a;           // the collider with serial lo
        Collider* b;
        friend bool operator<(const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; }
        friend bool operator==(const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; }
    };

    // --- registration (colliders and bodies while active and enabled) ----------------------------
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void TriggerChanged(Collider& c) { Relink(c); }
    // The collider's node moved or its shape changed: it is looked at in the next sync.
    void Moved(Collider& c) {
        if (c.movedIndex_ < moved_.size()) return;
        c.movedIndex_ = moved_.size();
        moved_.push_back(&c);
    }
    void KinematicChanged(Rigidbody& rb);
    void MassChanged(Rigidbody& rb);
    void GravityChanged(Rigidbody& rb);

    // --- linking colliders to bodies and the Bullet world -------------------------------------------
    Rigidbody* FindAttached(const Collider& c) const;
    bool IsPartOf(const Collider& c, const Rigidbody& rb) const;
    void Relink(Collider& c);
    void RelinkTree(Node& node);
    void AddOwnObject(Collider& c);
    void RemoveOwnObject(Collider& c);
    void BuildBody(Rigidbody& rb);
    void TearBody(Rigidbody& rb);
    void RebuildBody(Rigidbody& rb);
    void EnsureShape(Collider& c, const Vec3& absScale);

    // --- the phase --------------------------------------------------------------------------------
    // updateBounds: move the bounding boxes in the broadphase at once (the step does it for awake objects).
    void Sync(bool updateBounds);
    void Wake(Collider& c);
    void Settle();
    // Bounds, pairs and contacts of a phase without a fixed step.
    void DetectCollisions();
    void WriteBack();
    void FindOverlaps();
    void Deliver(std::vector<Event>& events, bool enter);
    void DropPairsOf(const Collider& c);
    // The collider behind a Bullet object (child: the compound child index of a dynamic body).
    static Collider* ColliderOf(const btCollisionObject* obj, int child);

    std::unique_ptr<Bullet> bt_;
    LayerCollisionMatrix matrix_;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    float fixedTimeStep_ = kDefaultFixedTimeStep;
    int maxSubSteps_ = kDefaultMaxSubSteps;
    double accumulator_ = 0.0;
    int nextBodyId_ = 1;

    // Registered colliders and bodies; a registered one is always alive (it leaves in OnDisable).
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> awake_;  // own objects moved or added since the last collision detection
    std::vector<Collider*> moved_;  // colliders whose node moved or whose shape changed since the last sync
    std::size_t dynamicCount_ = 0;

    std::vector<Pair> overlaps_;  // sorted; as of the last phase
    std::vector<Pair> found_;     // scratch for the phase
    std::vector<Event> exits_;
    std::vector<Event> enters_;
};

}  // namespace engine
