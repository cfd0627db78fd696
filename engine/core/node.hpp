#pragma once
// A scene node: name, layer, active flag, parent and ordered children, a transform, and components.
// Nodes are owned by their parent (or, at the top, by the world). Hold a Ref<Node> to keep a reference
// across frames: it reads as none once the node has been freed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/cached_cast.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class World;
class Template;

class Node : public Tracked {
public:
    ~Node() override;

    World& GetWorld() const { return *world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // --- activation --------------------------------------------------------------------------
    bool ActiveSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and part of the live scene.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Part of the world's live scene (false for a template's prototype or a tree being built).
    bool IsLive() const { return live_; }
    bool IsDestroyed() const { return destroyPending_; }

    // --- hierarchy ---------------------------------------------------------------------------
    Node* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t i) const { return children_[i].get(); }
    // Depth first, self excluded; the first match by name.
    Node* FindChild(std::string_view name) const;
    // Moves this node under parent (nullptr: to the top of the scene). With worldPositionStays the
    // world pose is kept and the local one recomputed; otherwise the local pose is kept.
    void SetParent(Node* parent, bool worldPositionStays = true);
    std::size_t SiblingIndex() const;
    bool IsDescendantOf(const Node* ancestor) const;
    const Template* SourceTemplate() const { return sourceTemplate_; }

    // --- transform ---------------------------------------------------------------------------
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    Vec3 LossyScale() const;

    // Where a child of this node at the local position, and turned by the local rotation, is in the
    // world: what that child's Position() and Rotation() read, to the last bit, without the child.
    Vec3 ChildPosition(const Vec3& localPosition) const;
    Quat ChildRotation(const Quat& localRotation) const { return glm::normalize(Rotation() * localRotation); }

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Up() const { return Rotation() * kUp; }
    Vec3 Right() const { return Rotation() * kRight; }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.f)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1.f)); }
    // Grows whenever this node's world transform may have changed (its own or an ancestor's) since the
    // stamp was last read.
    std::uint64_t TransformStamp() const {
        if (stale_ & kUnread) MarkRead();
        return transformStamp_;
    }

    // --- components --------------------------------------------------------------------------
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // A component made elsewhere (the content loader makes components by their registered type).
    Component* AddComponent(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    std::size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(std::size_t i) const { return components_[i].get(); }

    // On this node, in the order added (destroyed-but-not-yet-freed components are still found).
    // What dynamic_cast finds, from a table per type (cached_cast.hpp).
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = CachedCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
    }
    // Self first, then depth first, parents before children, siblings in order. Inactive nodes (and
    // their subtrees) are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInTree()) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || ActiveInTree()) CollectInChildren<T>(includeInactive, out);
        return out;
    }
    // Self first, then each parent up to the top.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    // Calls OnMessage(name) on every active and enabled component; true if any handled it.
    bool SendMessage(std::string_view name);

    // Active itself and all its ancestors, whether or not part of the live scene (template lookups).
    bool ActiveInTree() const;

private:
    friend class World;
    friend class Component;
    Node(World& world, std::string name);

    void Attach(std::unique_ptr<Component> c);
    // What a change made stale, in this node and every node below it: the matrix always; the world
    // rotation and scale only when a rotation or scale (or the parent) changed. kUnread: changed since
    // the transform stamp was last read.
    //
    // Two rules hold between a node and the nodes below it, and let a change stop early: a node stale
    // in some way has every node below it stale in that way too (making a node's matrix, rotation or
    // scale makes its parent's first), and a node unread has every node below it unread (reading a
    // stamp clears the bit up the chain). A change that reaches a node already stale in its ways and
    // unread, with nobody below watching its transform, has nothing left to do there.
    enum Stale : std::uint8_t { kStaleMatrix = 1, kStaleRotation = 2, kStaleScale = 4, kStaleAll = 7, kUnread = 8 };
    void MarkTransformDirty(std::uint8_t stale = kStaleAll);
    void MarkBelow(std::uint8_t stale);
    void MarkRead() const;
    // A component of this node started or stopped watching its transform.
    void WatchersChanged(bool added);
    // A child came in (or its subtree may hold what the summary below does not allow).
    void ChildrenChanged() { childrenMarked_ = 0; }
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf_) continue;
            if (auto* t = ch->template FindInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
        GetComponents<T>(out);
        for (const auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf_) continue;
            ch->template CollectInChildren<T>(includeInactive, out);
        }
    }

    // What a frame reads and writes of thousands of moving nodes comes first, in the object's first
    // three cache lines; the matrix next, the rest after it.
    Node* parent_ = nullptr;
    mutable std::uint8_t stale_ = kStaleAll | kUnread;
    // The stale bits in which every child is already stale, unread and without watchers below it:
    // a change in those ways has nothing to do below this node. Cleared whenever a child is read,
    // made, given or gets a watcher.
    mutable std::uint8_t childrenMarked_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::uint32_t watchersBelow_ = 0;    // components watching the transform, on this node and below it
    Component* firstWatcher_ = nullptr;  // those on this node, in component order
    std::uint64_t transformStamp_ = 1;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vec3 worldScale_{1.f};
    mutable Mat4 localToWorld_{1.f};

    World* world_;
    std::string name_;
    int layer_ = 0;
    bool live_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;  // survives scene changes
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    const Template* sourceTemplate_ = nullptr;
};

template <class T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

}  // namespace engine
