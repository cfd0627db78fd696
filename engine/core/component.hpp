#pragma once
// The base of everything that lives on a node. The lifecycle contract, in the order the world calls it:
//
//   Awake       once, when the node is first active in a live hierarchy (a component on a node that
//               starts inactive is created when the node is first activated). Other components of the
//               same template already exist (they are constructed) but may not have had their Awake:
//               look neighbours up here, do not use them yet.
//   OnEnable    whenever the component becomes active and enabled, after every Awake of the same
//               activation. Subscribe to events here.
//   Start       once, before the first Update, in the frame after the component was first enabled
//               (objects made during a frame start their per-frame life on the next one).
//   Update      every frame while active and enabled.
//   LateUpdate  every frame after the routines, tweens, animation and physics of that frame.
//               A class that does not override Update (or LateUpdate) is called once, by the base's
//               empty one, and then left out of that phase for good: an override never calls the base.
//   OnDisable   when the node is deactivated, the component disabled or destroyed. Unsubscribe the
//               same pairs here; the component's routines stop.
//   OnDestroy   once, at the end of the frame in which the node or component was destroyed, after
//               OnDisable; only for components that had their Awake.
//   OnTriggerEnter / OnTriggerExit  when a trigger collider and another collider, one of them on this
//               node, start or stop overlapping (the physics phase; the rule is in physics.hpp).
//   OnMessage   a named call from an animation clip event; return true if the name was handled.
//   OnTransformChanged  for a component that asked with WatchTransform: at once, from inside the call
//               that moved, turned or scaled its node or an ancestor (or gave it a new parent). Keep it
//               to noting the change; the hierarchy must not be changed from it.
#include <string_view>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Node;
class World;
class Collider;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return node_; }
    World& GetWorld() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in a live hierarchy and enabled: the component receives Update and events.
    bool IsActiveAndEnabled() const { return enabledNow_; }
    bool IsDestroyed() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformChanged() {}

    void WatchTransform(bool watch);

public:
    // Public so the physics and animation systems can deliver them; game code does not call them.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual bool OnMessage(std::string_view /*name*/) { return false; }

private:
    friend class Node;
    friend class World;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNow_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool noUpdate_ = false;      // the class has no Update of its own
    bool noLateUpdate_ = false;  // nor a LateUpdate
    bool watchesTransform_ = false;
    Component* nextWatcher_ = nullptr;  // the node's next watching component
    int updateIndex_ = -1;
    int lateIndex_ = -1;
    int pendingIndex_ = -1;
    std::vector<std::weak_ptr<RoutineState>> routines_;
};

}  // namespace engine
