#include "engine/physics/physics.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/bullet_memory.hpp"

namespace engine {
namespace {
// Every Bullet object says what it stands for: user index 1 holds its layer, user index 2 these bits,
// user index 3 the id of its rigidbody (0: none). The user pointer is the Collider, or for a dynamic
// body's own object (kDynamic) the Rigidbody.
constexpr int kTrigger = 1;
constexpr int kDynamic = 2;

// Colliders' own objects sleep unless they moved or came in since the last collision detection. Bullet
// looks at a pair only when one of the two is awake, so pairs of resting objects (a door zone and the
// cells under it) cost nothing, and their contact manifolds still hold the right answer. Dynamic
// bodies never sleep.
btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 ToVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

btTransform NodePose(const Node& n) { return btTransform(ToBt(n.Rotation()), ToBt(n.Position())); }
btTransform CenterOffset(const Collider& c, const Vec3& scale) { return btTransform(btQuaternion::getIdentity(), ToBt(c.Center() * scale)); }
// Where the centre of a collider's own object goes, its basis given.
btVector3 ColliderOrigin(const Collider& c, const Node& n, const btMatrix3x3& basis, const Vec3& scale) {
    const btVector3 origin = ToBt(n.Position());
    return c.Center() == Vec3(0.f) ? origin : origin + basis * ToBt(c.Center() * scale);
}

struct LayerFilter final : btOverlapFilterCallback {
    const LayerCollisionMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Two colliders that neither move under physics nor report overlaps have nothing to say to each
        // other; this keeps the thousands of cells and parked cars out of the pair cache.
        if (((a->getUserIndex2() | b->getUserIndex2()) & (kTrigger | kDynamic)) == 0) return false;
        const int body = a->getUserIndex3();
        if (body != 0 && body == b->getUserIndex3()) return false;
        return matrix->Collide(a->getUserIndex(), b->getUserIndex());
    }
};
}  // namespace

struct Physics::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape empty;  // the shape of a dynamic body without solid colliders
    LayerFilter filter;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
    std::vector<const btDbvtNode*> boxStack;  // kept between casts, like rayStack

    // Boxes by size and margin, bit for bit. Thousands of fighters of a few kinds each had a
    // box of their own, and moving one read it again from memory every frame; one box of each size
    // stays in the caches. An entry goes when its last collider lets go of the box.
    struct BoxKey {
        float hx, hy, hz, margin;
        bool operator==(const BoxKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
    };
    struct BoxKeyHash {
        std::size_t operator()(const BoxKey& k) const {
            std::uint32_t bits[4];
            std::memcpy(bits, &k, sizeof bits);
            std::size_t h = 0;
            for (std::uint32_t b : bits) h = h * 1000003u ^ b;
            return h;
        }
    };
    std::unordered_map<BoxKey, std::weak_ptr<btCollisionShape>, BoxKeyHash> boxes;
    std::size_t boxesAtLastSweep = 0;

    std::shared_ptr<btCollisionShape> Share(std::unique_ptr<btCollisionShape> made) {
        if (made->getShapeType() != BOX_SHAPE_PROXYTYPE) return made;
        const auto& box = static_cast<const btBoxShape&>(*made);
        const btVector3 half = box.getImplicitShapeDimensions();  // what a box holds, with its margin
        const BoxKey key{half.x(), half.y(), half.z(), box.getMargin()};
        std::weak_ptr<btCollisionShape>& slot = boxes[key];
        if (std::shared_ptr<btCollisionShape> kept = slot.lock()) return kept;
        std::shared_ptr<btCollisionShape> shared = std::move(made);
        slot = shared;
        // Sizes come and go (a car grows as it swoops into its cell): let go of the dead entries now
        // and then.
        if (boxes.size() > 2 * boxesAtLastSweep + 16) {
            for (auto it = boxes.begin(); it != boxes.end();) it = it->second.expired() ? boxes.erase(it) : std::next(it);
            boxesAtLastSweep = boxes.size();
        }
        return shared;
    }
};

struct Physics::Event {
    Ref<Collider> a, b;
    std::uint32_t genA, genB;
};

Collider* Physics::ColliderOf(const btCollisionObject* obj, int child) {
    if (obj->getUserIndex2() & kDynamic) {
        const auto* rb = static_cast<const Rigidbody*>(obj->getUserPointer());
        const auto& parts = rb->parts_;
        if (child >= 0 && static_cast<std::size_t>(child) < parts.size()) return parts[static_cast<std::size_t>(child)];
        return parts.size() == 1 ? parts[0] : nullptr;
    }
    return static_cast<Collider*>(obj->getUserPointer());
}

// ---------------------------------------------------------------------------------------------
// Set-up

Physics& Physics::Get(World& world) {
    if (auto* p = world.GetSubsystem<Physics>()) return *p;
    return world.AddSubsystem<Physics>();
}

Physics::Physics() : bt_((InstallBulletMemory(), std::make_unique<Bullet>())) {
    bt_->filter.matrix = &matrix_;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(ToBt(gravity_));
    bt_->world.setForceUpdateAllAabbs(false);
    // Walkers and driving cars move a few centimetres a frame; a fatter box in the broadphase tree lets
    // them go several frames before the tree has to be searched for new neighbours. (A Bullet global.)
    gDbvtMargin = 0.2f;
}

Physics::~Physics() {
    // Normally empty by now: the world frees its nodes before its subsystems.
    for (Rigidbody* rb : bodies_) {
        TearBody(*rb);
        rb->parts_.clear();
        rb->physics_ = nullptr;
        rb->id_ = 0;
    }
    for (Collider* c : colliders_) {
        if (c->inWorld_) RemoveOwnObject(*c);
        c->physics_ = nullptr;
        c->attached_.Reset();
    }
}

void Physics::SetGravity(const Vec3& gravity) {
    gravity_ = gravity;
    bt_->world.setGravity(ToBt(gravity));
}

void Physics::SetFixedTimeStep(float seconds) {
    if (seconds > 0.f) fixedTimeStep_ = seconds;
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!matrix_.Set(layerA, layerB, collide)) return;
    // Pairs are filtered when the broadphase finds them: put everything in again to re-filter.
    const std::vector<Collider*> all = colliders_;
    for (Collider* c : all) Relink(*c);
    for (Rigidbody* rb : bodies_)
        if (rb->body_) RebuildBody(*rb);
}

// ---------------------------------------------------------------------------------------------
// Registration

void Physics::Add(Collider& c) {
    c.physics_ = this;
    ++c.generation_;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    c.shapeDirty_ = true;
    Relink(c);
}

void Physics::Remove(Collider& c) {
    DropPairsOf(c);
    if (c.movedIndex_ < moved_.size()) {
        Collider* last = moved_.back();
        moved_[c.movedIndex_] = last;
        last->movedIndex_ = c.movedIndex_;
        moved_.pop_back();
        c.movedIndex_ = static_cast<std::size_t>(-1);
    }
    if (c.inWorld_) RemoveOwnObject(c);
    Rigidbody* owner = c.partOf_;
    c.physics_ = nullptr;
    c.attached_.Reset();
    c.partOf_ = nullptr;
    c.partIndex_ = -1;
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    if (owner) RebuildBody(*owner);
}

void Physics::Add(Rigidbody& rb) {
    rb.physics_ = this;
    rb.id_ = nextBodyId_++;
    rb.index_ = bodies_.size();
    bodies_.push_back(&rb);
    RelinkTree(*rb.GetNode());
    if (!rb.isKinematic_ && !rb.body_) BuildBody(rb);
}

void Physics::Remove(Rigidbody& rb) {
    TearBody(rb);
    rb.parts_.clear();
    rb.id_ = 0;
    rb.physics_ = nullptr;
    rb.pendingForce_ = Vec3(0.f);
    Rigidbody* last = bodies_.back();
    bodies_[rb.index_] = last;
    last->index_ = rb.index_;
    bodies_.pop_back();
    RelinkTree(*rb.GetNode());
}

void Physics::KinematicChanged(Rigidbody& rb) {
    // Only the colliders on the body's own node change role; those below it are kinematic either way.
    if (rb.isKinematic_) {
        TearBody(rb);
        rb.parts_.clear();
    }
    std::vector<Collider*> own;
    rb.GetNode()->GetComponents(own);
    for (Collider* c : own)
        if (c->physics_ == this) Relink(*c);
    if (!rb.isKinematic_ && !rb.body_) BuildBody(rb);
}

void Physics::MassChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    btVector3 inertia(0.f, 0.f, 0.f);
    rb.body_->getCollisionShape()->calculateLocalInertia(rb.mass_, inertia);
    rb.body_->setMassProps(rb.mass_, inertia);
    rb.body_->updateInertiaTensor();
}

void Physics::GravityChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    btRigidBody& body = *rb.body_;
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.f, 0.f, 0.f));
    }
}

void Physics::OnLayerChanged(Node& node) {
    std::vector<Collider*> own;
    node.GetComponents(own);
    for (Collider* c : own)
        if (c->physics_ == this) Relink(*c);
    if (auto* rb = node.GetComponent<Rigidbody>(); rb && rb->physics_ == this && rb->body_) RebuildBody(*rb);
}

// ---------------------------------------------------------------------------------------------
// Linking colliders, bodies and Bullet objects

Rigidbody* Physics::FindAttached(const Collider& c) const {
    for (Node* n = c.GetNode(); n; n = n->Parent())
        if (auto* rb = n->GetComponent<Rigidbody>(); rb && rb->id_ != 0) return rb;
    return nullptr;
}

bool Physics::IsPartOf(const Collider& c, const Rigidbody& rb) const {
    return c.physics_ == this && !c.isTrigger_ && c.attached_.Get() == &rb && c.GetNode() == rb.GetNode() && rb.id_ != 0 &&
           !rb.isKinematic_;
}

void Physics::Relink(Collider& c) {
    if (c.inWorld_) RemoveOwnObject(c);
    if (Rigidbody* owner = c.partOf_) {
        c.attached_.Reset();  // keeps the rebuild from taking this collider back
        RebuildBody(*owner);
    }
    Rigidbody* rb = FindAttached(c);
    c.attached_ = rb;
    if (rb && IsPartOf(c, *rb)) RebuildBody(*rb);
    else AddOwnObject(c);
}

void Physics::RelinkTree(Node& node) {
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* c = CachedCast<Collider>(node.ComponentAt(i));
        if (c && c->physics_ == this && (FindAttached(*c) != c->attached_.Get() || (!c->inWorld_ && !c->partOf_))) Relink(*c);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) RelinkTree(*node.Child(i));
}

void Physics::EnsureShape(Collider& c, const Vec3& absScale) {
    if (c.shape_ && !c.shapeDirty_ && absScale == c.shapeScale_) return;
    c.shape_ = bt_->Share(c.MakeShape(absScale));
    c.shapeScale_ = absScale;
    c.shapeDirty_ = false;
}

void Physics::AddOwnObject(Collider& c) {
    Node& n = *c.GetNode();
    const Vec3 scale = n.LossyScale();
    EnsureShape(c, glm::abs(scale));
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *c.object_;
    obj.setCollisionShape(c.shape_.get());
    Rigidbody* rb = c.attached_.Get();
    int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj.setCollisionFlags(flags);
    obj.setUserPointer(&c);
    obj.setUserIndex(n.Layer());
    obj.setUserIndex2(c.isTrigger_ ? kTrigger : 0);
    obj.setUserIndex3(rb ? rb->id_ : 0);
    obj.setWorldTransform(NodePose(n) * CenterOffset(c, scale));
    c.syncedRotation_ = n.Rotation();
    obj.forceActivationState(ISLAND_SLEEPING);
    // Bullet's filter fields are free (pairs are filtered by LayerFilter): rays read the layer bit and
    // the trigger bit from them.
    bt_->world.addCollisionObject(&obj, static_cast<int>(LayerBit(n.Layer())), c.isTrigger_ ? kTrigger : 0);
    c.syncedStamp_ = n.TransformStamp();
    c.inWorld_ = true;
    Wake(c);
}

void Physics::RemoveOwnObject(Collider& c) {
    bt_->world.removeCollisionObject(c.object_.get());
    c.inWorld_ = false;
    if (c.awakeIndex_ < awake_.size()) {
        Collider* last = awake_.back();
        awake_[c.awakeIndex_] = last;
        last->awakeIndex_ = c.awakeIndex_;
        awake_.pop_back();
        c.awakeIndex_ = static_cast<std::size_t>(-1);
    }
}

void Physics::Wake(Collider& c) {
    if (c.awakeIndex_ < awake_.size()) return;
    c.object_->forceActivationState(ACTIVE_TAG);
    c.awakeIndex_ = awake_.size();
    awake_.push_back(&c);
}

void Physics::Settle() {
    for (Collider* c : awake_) {
        c->object_->forceActivationState(ISLAND_SLEEPING);
        c->awakeIndex_ = static_cast<std::size_t>(-1);
    }
    awake_.clear();
}

void Physics::BuildBody(Rigidbody& rb) {
    Node& n = *rb.GetNode();
    const Vec3 scale = n.LossyScale();
    rb.parts_.clear();
    for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
        auto* c = CachedCast<Collider>(n.ComponentAt(i));
        if (c && IsPartOf(*c, rb)) rb.parts_.push_back(c);
    }
    rb.compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(rb.parts_.size()));
    for (std::size_t i = 0; i < rb.parts_.size(); ++i) {
        Collider& c = *rb.parts_[i];
        if (c.inWorld_) RemoveOwnObject(c);
        EnsureShape(c, glm::abs(scale));
        rb.compound_->addChildShape(CenterOffset(c, scale), c.shape_.get());
        c.partOf_ = &rb;
        c.partIndex_ = static_cast<int>(i);
    }
    btCollisionShape* shape = rb.parts_.empty() ? static_cast<btCollisionShape*>(&bt_->empty) : rb.compound_.get();
    btVector3 inertia(0.f, 0.f, 0.f);
    if (rb.parts_.empty()) inertia = btVector3(1.f, 1.f, 1.f) * (0.1f * rb.mass_);
    else shape->calculateLocalInertia(rb.mass_, inertia);

    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape, inertia);
    info.m_startWorldTransform = NodePose(n);
    info.m_angularDamping = 0.05f;
    info.m_friction = 0.6f;
    rb.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *rb.body_;
    body.setUserPointer(&rb);
    body.setUserIndex(n.Layer());
    body.setUserIndex2(kDynamic);
    body.setUserIndex3(rb.id_);
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (!rb.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bt_->world.addRigidBody(&body, static_cast<int>(LayerBit(n.Layer())), kDynamic);
    if (!rb.useGravity_) body.setGravity(btVector3(0.f, 0.f, 0.f));
    body.setLinearVelocity(ToBt(rb.savedVelocity_));
    body.setAngularVelocity(ToBt(rb.savedAngularVelocity_));
    rb.syncedStamp_ = n.TransformStamp();
    ++dynamicCount_;
}

void Physics::TearBody(Rigidbody& rb) {
    if (!rb.body_) return;
    rb.savedVelocity_ = ToVec3(rb.body_->getLinearVelocity());
    rb.savedAngularVelocity_ = ToVec3(rb.body_->getAngularVelocity());
    bt_->world.removeRigidBody(rb.body_.get());
    rb.body_.reset();
    rb.compound_.reset();
    for (Collider* c : rb.parts_) {
        c->partOf_ = nullptr;
        c->partIndex_ = -1;
    }
    --dynamicCount_;
}

void Physics::RebuildBody(Rigidbody& rb) {
    const std::vector<Collider*> former = rb.parts_;
    TearBody(rb);
    rb.parts_.clear();
    if (rb.id_ != 0 && !rb.isKinematic_) BuildBody(rb);
    rb.savedVelocity_ = rb.savedAngularVelocity_ = Vec3(0.f);
    // A former part that still belongs to the body but no longer makes its shape (it became a trigger)
    // gets an object of its own.
    for (Collider* f : former)
        if (f->physics_ == this && !f->partOf_ && !f->inWorld_ && f->attached_.Get() == &rb) AddOwnObject(*f);
}

// ---------------------------------------------------------------------------------------------
// The phase

void Physics::Sync(bool updateBounds) {
    for (Collider* moved : moved_) {
        Collider& c = *moved;
        c.movedIndex_ = static_cast<std::size_t>(-1);
        if (c.partOf_) continue;
        const Node& n = *c.GetNode();
        if (n.TransformStamp() == c.syncedStamp_ && !c.shapeDirty_) continue;
        const Vec3 scale = n.LossyScale();
        if (c.shapeDirty_ || glm::abs(scale) != c.shapeScale_) {
            // Bullet caches per-pair state made for the old shape: the object goes in afresh.
            RemoveOwnObject(c);
            c.shapeDirty_ = true;
            AddOwnObject(c);
            continue;
        }
        // Most moves leave the rotation as it was, and with it the basis.
        btTransform pose = c.object_->getWorldTransform();
        const Quat rotation = n.Rotation();
        if (rotation != c.syncedRotation_) {
            pose.setRotation(ToBt(rotation));
            c.syncedRotation_ = rotation;
        }
        pose.setOrigin(ColliderOrigin(c, n, pose.getBasis(), scale));
        c.object_->setWorldTransform(pose);
        c.syncedStamp_ = n.TransformStamp();
        Wake(c);
        if (updateBounds) bt_->world.updateSingleAabb(c.object_.get());
    }
    moved_.clear();
    if (dynamicCount_ == 0) return;
    for (Rigidbody* rb : bodies_) {
        if (!rb->body_) continue;
        const Node& n = *rb->GetNode();
        bool reshape = false;
        for (Collider* c : rb->parts_) reshape = reshape || c->shapeDirty_;
        if (n.TransformStamp() == rb->syncedStamp_ && !reshape) continue;
        if (!reshape) {
            const Vec3 absScale = glm::abs(n.LossyScale());
            for (Collider* c : rb->parts_) reshape = reshape || absScale != c->shapeScale_;
        }
        if (reshape) {
            RebuildBody(*rb);  // keeps the velocity
            continue;
        }
        // Game code moved the node of a dynamic body: the body jumps there, keeping its velocity.
        const btTransform pose = NodePose(n);
        rb->body_->setWorldTransform(pose);
        rb->body_->setInterpolationWorldTransform(pose);
        rb->syncedStamp_ = n.TransformStamp();
        if (updateBounds) bt_->world.updateSingleAabb(rb->body_.get());
    }
}

void Physics::SyncTransforms() { Sync(true); }

void Physics::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        if (!rb->body_) continue;
        const btTransform& t = rb->body_->getWorldTransform();
        Node& n = *rb->GetNode();
        n.SetPositionAndRotation(ToVec3(t.getOrigin()), glm::normalize(ToQuat(t.getRotation())));
        rb->syncedStamp_ = n.TransformStamp();
    }
}

void Physics::Run(Phase phase, World& world) {
    if (phase != Phase::Physics) return;
    const float dt = world.time.deltaTime;
    if (!(dt > 0.f)) return;
    Sync(false);

    accumulator_ += static_cast<double>(dt);
    const double step = static_cast<double>(fixedTimeStep_);
    constexpr double kStepEpsilon = 1e-7;  // summed frame times land a hair short of a whole step
    int steps = 0;
    if (dynamicCount_ == 0) {
        // Nothing to integrate: the time only has to be counted.
        accumulator_ = std::fmod(accumulator_ + kStepEpsilon, step) - kStepEpsilon;
    } else {
        while (accumulator_ + kStepEpsilon >= step && steps < maxSubSteps_) {
            if (steps == 0) {
                for (Rigidbody* rb : bodies_) {
                    if (rb->body_ && rb->pendingForce_ != Vec3(0.f)) rb->body_->applyCentralForce(ToBt(rb->pendingForce_));
                    rb->pendingForce_ = Vec3(0.f);
                }
            }
            // A single step of exactly `step`; Bullet clears the forces after it.
            bt_->world.stepSimulation(fixedTimeStep_, 0, fixedTimeStep_);
            accumulator_ -= step;
            ++steps;
        }
        if (accumulator_ >= step) accumulator_ = 0.0;  // more than MaxSubSteps behind: let the time go
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;

    if (steps == 0) DetectCollisions();
    Settle();
    if (steps > 0) {
        WriteBack();
        Sync(true);  // colliders below the bodies moved with them; they are looked at in the next phase
    }
    FindOverlaps();
    Deliver(exits_, false);
    Deliver(enters_, true);
    exits_.clear();
    enters_.clear();
}

void Physics::DetectCollisions() {
    // Bullet's own pass (performDiscreteCollisionDetection) first reads every object to find the few
    // that are awake; they are known here: the colliders woken this phase and the dynamic bodies.
    btCollisionWorld& w = bt_->world;
    for (Collider* c : awake_) w.updateSingleAabb(c->object_.get());
    if (dynamicCount_ > 0)
        for (Rigidbody* rb : bodies_)
            if (rb->body_) w.updateSingleAabb(rb->body_.get());
    w.computeOverlappingPairs();
    bt_->dispatcher.dispatchAllCollisionPairs(bt_->broadphase.getOverlappingPairCache(), w.getDispatchInfo(), &bt_->dispatcher);
}

void Physics::FindOverlaps() {
    found_.clear();
    btCollisionDispatcher& d = bt_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (((a->getUserIndex2() | b->getUserIndex2()) & kTrigger) == 0) continue;
        const bool compound = ((a->getUserIndex2() | b->getUserIndex2()) & kDynamic) != 0;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Manifolds keep points a little apart too; only a true intersection counts.
            if (p.getDistance() >= 0.f) continue;
            Collider* ca = ColliderOf(a, p.m_index0);
            Collider* cb = ColliderOf(b, p.m_index1);
            if (!ca || !cb || ca == cb || ca->GetNode() == cb->GetNode()) continue;
            if (ca->serial_ > cb->serial_) std::swap(ca, cb);
            found_.push_back(Pair{ca->serial_, cb->serial_, ca, cb});
            if (!compound) break;
        }
    }
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());

    auto event = [](const Pair& p) { return Event{Ref<Collider>(p.a), Ref<Collider>(p.b), p.a->generation_, p.b->generation_}; };
    std::size_t i = 0, j = 0;
    while (i < overlaps_.size() || j < found_.size()) {
        if (j == found_.size() || (i < overlaps_.size() && overlaps_[i] < found_[j])) exits_.push_back(event(overlaps_[i++]));
        else if (i == overlaps_.size() || found_[j] < overlaps_[i]) enters_.push_back(event(found_[j++]));
        else ++i, ++j;
    }
    std::swap(overlaps_, found_);
}

void Physics::Deliver(std::vector<Event>& events, bool enter) {
    for (const Event& e : events) {
        // A callback may take either collider out of the physics; the rest of its calls are dropped.
        auto live = [&] {
            const Collider* a = e.a.Get();
            const Collider* b = e.b.Get();
            return a && b && a->physics_ == this && b->physics_ == this && a->generation_ == e.genA && b->generation_ == e.genB;
        };
        for (int side = 0; side < 2; ++side) {
            if (!live()) break;
            Collider& self = side == 0 ? *e.a : *e.b;
            Collider& other = side == 0 ? *e.b : *e.a;
            Node* n = self.GetNode();
            for (std::size_t k = 0; k < n->ComponentCount() && live(); ++k) {
                Component* comp = n->ComponentAt(k);
                if (!comp->IsActiveAndEnabled()) continue;
                if (enter) comp->OnTriggerEnter(other);
                else comp->OnTriggerExit(other);
            }
        }
    }
}

void Physics::DropPairsOf(const Collider& c) {
    overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(), [&](const Pair& p) { return p.a == &c || p.b == &c; }), overlaps_.end());
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Collider::ContainsPoint(const Vec3& worldPoint) const {
    btTransform t;
    if (partOf_ && partOf_->body_) t = partOf_->body_->getWorldTransform() * partOf_->compound_->getChildTransform(partIndex_);
    else if (inWorld_) t = object_->getWorldTransform();
    else return false;
    return ContainsLocal(ToVec3(t.invXform(ToBt(worldPoint))), shapeScale_);
}

// A shape Bullet tests for us (anything but a box): the nearest hit that does not contain the origin.
struct Physics::NearestShapeHit final : btCollisionWorld::RayResultCallback {
    Vec3 origin;
    Collider* best = nullptr;
    btVector3 normal{0.f, 0.f, 0.f};

    NearestShapeHit(const Vec3& o, btScalar closest) : origin(o) { m_closestHitFraction = closest; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(r.m_collisionObject, child);
        // A ray that starts inside a collider passes out of it unseen.
        if (!c || c->ContainsPoint(origin)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The broadphase walks its tree of fattened boxes and hands over every object whose fat box the ray
// crosses; most of them (the caster's own box, the neighbour just beyond the ray's end) the ray does
// not really reach. The proxy's filter fields (see AddOwnObject) and its own tight box turn those away
// before the object itself is read.
struct Physics::NearestRay final : btBroadphaseRayCallback {
    Vec3 origin;
    btVector3 from, to;
    btScalar length;
    LayerMaskBits mask;
    bool triggers;
    bool boxesAroundOrigin = false;  // a box that holds the origin is hit at fraction 0
    btScalar closest = 1.f;  // fraction of the ray to the nearest hit so far
    Collider* best = nullptr;
    btVector3 normal{0.f, 0.f, 0.f};

    NearestRay(const Vec3& o, const btVector3& f, const btVector3& t, LayerMaskBits m, bool tr)
        : origin(o), from(f), to(t), mask(m), triggers(tr) {
        btVector3 dir = to - from;
        length = dir.length();
        dir /= length;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if ((static_cast<LayerMaskBits>(proxy->m_collisionFilterGroup) & mask) == 0) return true;
        if (!triggers && (proxy->m_collisionFilterMask & kTrigger)) return true;
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar enter = 0.f;
        if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0.f, closest * length)) return true;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // A collider's own box: the exact crossing in the box's frame, without Bullet's general
            // convex cast.
            const btTransform& pose = obj->getWorldTransform();
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 a = pose.invXform(from);
            if (btOutcode(a, half) == 0) {
                // Starts inside (or on) the box: it passes out unseen, unless the caller asked for it.
                if (boxesAroundOrigin && closest > 0.f) {
                    closest = 0.f;
                    best = static_cast<Collider*>(obj->getUserPointer());
                    normal = -(to - from) / length;
                }
                return true;
            }
            btScalar fraction = closest;
            btVector3 inward(0.f, 0.f, 0.f);
            if (!btRayAabb(a, pose.invXform(to), -half, half, fraction, inward) || !(fraction < closest)) return true;
            closest = fraction;
            best = static_cast<Collider*>(obj->getUserPointer());
            normal = pose.getBasis() * -inward;  // btRayAabb gives the face's inward normal
            return true;
        }
        NearestShapeHit hit(origin, closest);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to), obj,
                                        shape, obj->getWorldTransform(), hit);
        if (hit.best) {
            closest = hit.m_closestHitFraction;
            best = hit.best;
            normal = hit.normal;
        }
        return true;
    }
};

void Physics::WalkBroadphase(NearestRay& ray) {
    // Two walks of Bullet's broadphase trees: one tests each node against the ray, the other against
    // the ray's bounding box. For a ray along an axis, or a short one, the box is (nearly) the ray
    // itself: the two meet the same nodes and the box test is much the cheaper. A long slanted ray's
    // box holds much that the ray passes by.
    const btVector3 extent = (ray.to - ray.from).absolute();
    const btScalar crossSection = extent.x() * extent.y() + extent.y() * extent.z() + extent.z() * extent.x();
    if (crossSection <= kBoxWalkCrossSection) {
        btVector3 lo = ray.from, hi = ray.from;
        lo.setMin(ray.to);
        hi.setMax(ray.to);
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        // Bullet's btDbvt::collideTV, except that both children are asked for from memory as soon as
        // their parent is read: with thousands of fighters the trees outgrow the caches, and the walk
        // would otherwise wait for memory once per level.
        std::vector<const btDbvtNode*>& stack = bt_->boxStack;
        for (const btDbvt& set : bt_->broadphase.m_sets) {
            if (!set.m_root) continue;
            stack.clear();
            stack.push_back(set.m_root);
            while (!stack.empty()) {
                const btDbvtNode* node = stack.back();
                stack.pop_back();
                if (!Intersect(node->volume, box)) continue;
                if (node->isleaf()) {
                    ray.process(static_cast<const btBroadphaseProxy*>(node->data));
                    continue;
                }
                __builtin_prefetch(node->childs[0]);
                __builtin_prefetch(node->childs[1]);
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            }
        }
        return;
    }
    struct Leaves final : btDbvt::ICollide {
        NearestRay* ray;
        void Process(const btDbvtNode* leaf) override { ray->process(static_cast<const btBroadphaseProxy*>(leaf->data)); }
    } leaves;
    leaves.ray = &ray;
    const btVector3 none(0.f, 0.f, 0.f);
    for (const btDbvt& set : bt_->broadphase.m_sets)
        set.rayTestInternal(set.m_root, ray.from, ray.to, ray.m_rayDirectionInverse, ray.m_signs, ray.m_lambda_max, none, none, bt_->rayStack, leaves);
}

Collider* Physics::RaycastCollider(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMaskBits layerMask,
                                   bool includeTriggers, bool boxesAroundOrigin) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || layerMask == 0) return nullptr;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayDistance);
    NearestRay ray(origin, ToBt(origin), ToBt(origin + dir * reach), layerMask, includeTriggers);
    ray.boxesAroundOrigin = boxesAroundOrigin;
    WalkBroadphase(ray);
    return ray.best;
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMaskBits layerMask,
                                           bool includeTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || layerMask == 0) return std::nullopt;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayDistance);
    NearestRay ray(origin, ToBt(origin), ToBt(origin + dir * reach), layerMask, includeTriggers);
    WalkBroadphase(ray);
    if (!ray.best) return std::nullopt;
    RaycastHit hit;
    hit.distance = ray.closest * reach;
    hit.point = origin + dir * hit.distance;
    const Vec3 normal = ToVec3(ray.normal);
    hit.normal = glm::length(normal) > 0.f ? glm::normalize(normal) : -dir;
    hit.collider = ray.best;
    hit.node = ray.best->GetNode();
    hit.rigidbody = ray.best->AttachedRigidbody();
    hit.bodyNode = ray.best->BodyNode();
    return hit;
}

}  // namespace engine
