#include "engine/core/node.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {
// One counter serves all nodes, so a later change gets a larger stamp than an earlier one on any
// other node.
std::uint64_t NextStamp() {
    static std::uint64_t stamp = 1;
    return ++stamp;
}
}  // namespace

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Node::~Node() {
    // Components go first: their destructors may still look at the node's children.
    components_.clear();
    children_.clear();
}

void Node::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    if (live_) world_->OnLayerChanged(*this);
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivation(*this);
}

bool Node::ActiveInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

// Depth first: a match inside an earlier child's subtree wins over a direct child that comes
// later.
Node* Node::FindChild(std::string_view name) const {
    for (const auto& ch : children_) {
        if (ch->name_ == name) return ch.get();
        if (Node* n = ch->FindChild(name)) return n;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// Also 0 when the node is not in the list searched, so 0 alone does not prove it is first.
std::size_t Node::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_ && (parent || live_)) return;
    if (parent == this || (parent && parent->IsDescendantOf(this))) {
        log::Error("Node::SetParent: '" + name_ + "' cannot become a child of its own descendant '" + parent->name_ +
                   "'; detach the descendant first");
        return;
    }
    const Vec3 wp = Position();
    const Quat wr = Rotation();
    const Vec3 ws = LossyScale();

    const std::uint32_t watchers = watchersBelow_;
    Node* const oldParent = parent_;
    std::unique_ptr<Node> self = world_->DetachFrom(*this);
    if (!self) {
        log::Error("Node::SetParent: '" + name_ + "' is not owned by the scene (a template prototype?); it cannot be moved");
        return;
    }
    // The watchers below move with the subtree.
    for (Node* n = oldParent; n; n = n->parent_) n->watchersBelow_ -= watchers;
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        world_->AttachTop(std::move(self));
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * wr);
            const Vec3 ps = parent_->LossyScale();
            localScale_ = Vec3(ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y, ps.z != 0.f ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    for (Node* n = parent_; n; n = n->parent_) n->watchersBelow_ += watchers;
    if (parent_) parent_->ChildrenChanged();
    MarkTransformDirty();
    world_->RefreshActivation(*this);
}

void Node::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    // Moving a node leaves its world rotation and scale valid, so those caches are kept for the
    // subtree too.
    MarkTransformDirty(kStaleMatrix);
}
void Node::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkTransformDirty(kStaleMatrix | kStaleRotation);
}
void Node::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkTransformDirty(kStaleMatrix | kStaleScale);
}

Vec3 Node::Position() const {
    // The last column of the matrix, without making the rest of it: summed as the matrix product sums
    // it, so that it reads the same to the last bit whether or not the matrix is made.
    if (!(stale_ & kStaleMatrix)) return Vec3(localToWorld_[3]);
    if (!parent_) return localPosition_;
    return parent_->ChildPosition(localPosition_);
}

Vec3 Node::ChildPosition(const Vec3& p) const {
    const Mat4& above = LocalToWorld();
    return Vec3(above[0] * p.x + above[1] * p.y + above[2] * p.z + above[3] * 1.f);
}

Quat Node::Rotation() const {
    if (stale_ & kStaleRotation) {
        worldRotation_ = parent_ ? parent_->ChildRotation(localRotation_) : localRotation_;
        stale_ &= static_cast<std::uint8_t>(~kStaleRotation);
        if (parent_) parent_->childrenMarked_ &= static_cast<std::uint8_t>(~kStaleRotation);
    }
    return worldRotation_;
}

Vec3 Node::LossyScale() const {
    if (stale_ & kStaleScale) {
        worldScale_ = parent_ ? parent_->LossyScale() * localScale_ : localScale_;
        stale_ &= static_cast<std::uint8_t>(~kStaleScale);
        if (parent_) parent_->childrenMarked_ &= static_cast<std::uint8_t>(~kStaleScale);
    }
    return worldScale_;
}

void Node::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // Under a parent that is only moved (no turn, no scale; a column under its field, say) the local
    // position is the world one less the parent's: the value the inverse matrix would give, to the last
    // bit (a zero may come out as -0 rather than +0), without inverting it.
    const Mat4& above = parent_->LocalToWorld();
    static const Mat4 kIdentity(1.f);
    if (std::memcmp(&above[0], &kIdentity[0], 3 * sizeof(Vec4)) == 0 && above[3].w == 1.f) {
        SetLocalPosition(Vec3(p.x - above[3].x, p.y - above[3].y, p.z - above[3].z));
        return;
    }
    SetLocalPosition(parent_->InverseTransformPoint(p));
}

void Node::SetRotation(const Quat& q) { SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q); }

void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

const Mat4& Node::LocalToWorld() const {
    if (stale_ & kStaleMatrix) {
        // translate * rotate * scale, written out: the rotation's columns scaled, the position as the last.
        Mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPosition_, 1.f);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        stale_ &= static_cast<std::uint8_t>(~kStaleMatrix);
        if (parent_) parent_->childrenMarked_ &= static_cast<std::uint8_t>(~kStaleMatrix);
    }
    return localToWorld_;
}

void Node::MarkTransformDirty(std::uint8_t stale) {
    stale_ |= stale | kUnread;
    transformStamp_ = NextStamp();
    for (Component* c = firstWatcher_; c; c = c->nextWatcher_) c->OnTransformChanged();
    // A fighter walks every frame while nothing reads its looks, eyes or bar in a headless frame: the
    // first move after a read marks the nodes below, and the next ones stop here.
    if ((childrenMarked_ & stale) == stale) return;
    for (auto& ch : children_) ch->MarkBelow(stale);
    // Every child is now stale in these ways and unread; it is the summary's if none has watchers.
    std::uint32_t own = 0;
    for (const Component* c = firstWatcher_; c; c = c->nextWatcher_) ++own;
    if (watchersBelow_ == own) childrenMarked_ |= stale;
}

void Node::MarkBelow(std::uint8_t stale) {
    const std::uint8_t already = stale | kUnread;
    if ((stale_ & already) == already && watchersBelow_ == 0) return;
    MarkTransformDirty(stale);
}

void Node::MarkRead() const {
    for (const Node* n = this; n && (n->stale_ & kUnread); n = n->parent_) {
        n->stale_ &= static_cast<std::uint8_t>(~kUnread);
        if (n->parent_) n->parent_->childrenMarked_ = 0;
    }
}

void Node::WatchersChanged(bool added) {
    // The chain in component order, as the components are notified.
    Component** tail = &firstWatcher_;
    for (auto& c : components_)
        if (c->watchesTransform_) {
            *tail = c.get();
            tail = &c->nextWatcher_;
        }
    *tail = nullptr;
    for (Node* n = this; n; n = n->parent_) {
        n->watchersBelow_ += added ? 1u : static_cast<std::uint32_t>(-1);
        if (added && n->parent_) n->parent_->childrenMarked_ = 0;
    }
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.node_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        world_->Awaken(ref);
        // Awake may have deactivated the node, or disabled or already enabled the component, so
        // all three are checked afterwards.
        if (activeInHierarchy_ && ref.enabled_ && !ref.enabledNow_) world_->Enable(ref);
    }
}

bool Node::SendMessage(std::string_view name) {
    bool handled = false;
    // Goes by index because a handler may attach components and reallocate the vector. The loop
    // does not stop at the first component that handles the name.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledNow_ && c->OnMessage(name)) handled = true;
    }
    return handled;
}

}  // namespace engine
