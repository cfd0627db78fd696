#pragma once
// The world: the live scene, frame time, timed routines, subsystems, and the frame loop.
//
// One frame (World::Step), always in this order:
//   1. time            the frame's scaled and unscaled delta; frameCount grows
//   2. input           Phase::Input subsystems (touches, interface presses)
//   3. first frame     Start of every component enabled before this frame that has not started
//   4. per frame       Update of every started, active and enabled component
//   5. routines        timed routines whose wait is over
//   6. tweens          Phase::Tweens subsystems
//   7. animation       Phase::Animation subsystems (clip events call components)
//   8. physics         Phase::Physics subsystems (the step, then trigger callbacks)
//   9. after update    LateUpdate of the same components as 4 (those with a LateUpdate)
//  10. destruction     delayed destructions that are due, then every node and component destroyed
//                      this frame is disabled, destroyed and freed; background scene loads advance
//  11. drawing         Phase::Draw subsystems
// Objects made during a frame start their per-frame life (Start, Update) on the next one.
//
// While the player has paused (stepping, engine/core/stepping.hpp) a front end runs StepInterface
// instead: real time passes (unscaled time, the frame count), the input phase takes taps, components
// enabled meanwhile start, destructions asked for are carried out and the picture is drawn; nothing
// else runs and no game time passes. StepFrame is that choice, the one every front end makes.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/stepping.hpp"
#include "engine/core/subsystem.hpp"
#include "engine/core/template.hpp"
#include "engine/core/time.hpp"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being run; set by the constructor, cleared by the destructor.
    static World* Current();
    static World& Get();

    Time time;
    Random random;
    engine::Stepping stepping;
    SceneManager& Scenes() { return scenes_; }

    // --- nodes -------------------------------------------------------------------------------
    // A live node, under parent or at the top of the scene; its components come alive as added.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // A fresh tree from the template, at the template's own pose (or the one given), under parent.
    // Its active components are created and enabled before this returns.
    Node* Instantiate(const Template& tmpl, Node* parent = nullptr);
    Node* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
    // A node outside the scene, to build a tree under before it goes live (CreateNode with it as the
    // parent adds to the tree without waking anything); AttachRoot then puts the tree at the top of the
    // scene, where its active components are created and enabled.
    std::unique_ptr<Node> CreateDetached(std::string name) { return NewDetached(std::move(name)); }
    Node* AttachRoot(std::unique_ptr<Node> root);
    // The world's never-live copy of a template, for inspecting its components.
    Node& Prototype(const Template& tmpl);
    // Takes effect at the end of the current frame (or of the frame in which the delay runs out,
    // in scaled seconds); until then the node and its components go on working.
    void Destroy(Node* node, float delaySeconds = 0.f);
    void Destroy(Component* component);
    void DontDestroyOnLoad(Node* node);
    std::size_t RootCount() const { return roots_.size(); }
    Node* Root(std::size_t i) const { return roots_[i].get(); }
    // The first live node of that name, depth first over the roots.
    Node* Find(std::string_view name) const;
    // Between frames: destroys every node at once, persistent ones too, and the templates' prototypes,
    // so that nothing is left that points into the content it was built from (a reload of the content
    // while the game runs). Subsystems, time and the random source stay.
    void Clear();

    // --- frames ------------------------------------------------------------------------------
    void Step(float dt);
    // A frame of the interface alone (see above); scaled time stands still.
    void StepInterface(float dt);
    // Step, or StepInterface while the player has paused.
    void StepFrame(float dt) { stepping.PausedByPlayer() ? StepInterface(dt) : Step(dt); }
    // Runs n frames of dt each.
    void Run(int frames, float dt);
    // True while Step runs its phases (scene switches asked for then wait for the frame's end).
    bool InFrame() const { return inFrame_; }

    // --- subsystems --------------------------------------------------------------------------
    template <class T, class Impl = T, class... Args>
    Impl& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<Impl>(std::forward<Args>(args)...);
        Impl& ref = *s;
        AddSubsystemImpl(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    // Takes over a subsystem made elsewhere (a store opened before the world existed), registered as As.
    template <class As, class Impl>
    Impl& AdoptSubsystem(std::unique_ptr<Impl> s) {
        Impl& ref = *s;
        AddSubsystemImpl(std::type_index(typeid(As)), std::move(s));
        return ref;
    }
    template <class T>
    T* GetSubsystem() const {
        auto it = subsystemIndex_.find(std::type_index(typeid(T)));
        return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& Require() const;

    // --- called by nodes and components ------------------------------------------------------
    void OnLayerChanged(Node& node);
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    std::size_t LiveRoutineCount() const;
    // Logs a message the first time this world is given it and drops it after: what goes wrong with
    // every copy of a template (each fighter of a kind as it is made) is told once.
    void LogOnce(LogLevel level, const std::string& message);

private:
    friend class Node;
    friend class Component;
    friend class SceneManager;

    void AddSubsystemImpl(std::type_index type, std::unique_ptr<Subsystem> s);
    void RunPhase(Phase phase);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunRoutines();
    void EndOfFrame();

    std::unique_ptr<Node> NewDetached(std::string name);
    void AttachTop(std::unique_ptr<Node> node);
    std::unique_ptr<Node> DetachFrom(Node& node);
    void RefreshActivation(Node& node);
    static void CollectActivation(Node& n, bool parentActive, std::vector<Node*>& on, std::vector<Node*>& off);
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void StopRoutines(Component& c);
    void FreeNode(Node& node);
    void DestroyNow(Node& node);
    void DestroyComponentNow(Component& c);
    void DestroyAllNow(bool keepPersistent);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> subsystemIndex_;
    std::unordered_map<const Template*, std::unique_ptr<Node>> prototypes_;
    std::unordered_set<std::string> loggedOnce_;

    // Started components, in the order they started, with holes (nullptr) where they were disabled or
    // turned out to have no Update (LateUpdate) of their own.
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::size_t updateHoles_ = 0;
    std::size_t lateHoles_ = 0;
    std::vector<Component*> pending_;   // enabled, waiting for the first-frame phase
    std::vector<Node*> activationOn_, activationOff_;  // RefreshActivation's lists, outermost call
    int activationDepth_ = 0;
    std::vector<std::shared_ptr<RoutineState>> routines_;

    struct DelayedDestroy {
        Ref<Node> node;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    SceneManager scenes_{*this};
    bool tearingDown_ = false;
    bool inFrame_ = false;
    World* prevCurrent_ = nullptr;
};

template <class T>
T& World::Require() const {
    T* s = GetSubsystem<T>();
    if (!s) throw std::logic_error(std::string("World: no subsystem ") + typeid(T).name() + " registered; add it with AddSubsystem first");
    return *s;
}

}  // namespace engine
