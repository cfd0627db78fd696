/*
 * Drives the node trees, their components and the timed routines through each frame. A tree
 * attached to the scene goes through RefreshActivation, which wakes and enables its components;
 * enabling queues a component in pending_, and RunStarts moves it on to the update lists.
 * Disabling leaves a null in those lists, which EndOfFrame closes up later. Destroy only queues,
 * and EndOfFrame does the freeing, so callbacks can go on using what they asked to destroy.
 * Components store their own index into these lists, so code that moves an entry must rewrite the
 * index too.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/log.hpp"

namespace engine {
namespace {
World* g_current = nullptr;
// A wait until 1.0 is over at a summed time of 0.9999995, but not yet at 0.999.
constexpr double kWaitEpsilon = 1e-6;  // summed frame deltas land a hair short of a whole second

// Lists a node before its children, so the front entry is the top of the tree, which DestroyNow
// relies on. It keeps Refs because callbacks may free a listed node before its turn comes.
void CollectSubtree(Node& n, std::vector<Ref<Node>>& out) {
    out.emplace_back(&n);
    for (std::size_t i = 0; i < n.ChildCount(); ++i) CollectSubtree(*n.Child(i), out);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Routines

void Routine::WaitAwaiter::await_suspend(coroutine_handle<> h) noexcept {
    // The innermost waiting coroutine is saved, so a resume goes straight to it however deeply
    // routines are nested.
    state->leaf = h;
    state->wait = kind;
    const Time& t = state->world->time;
    // RunRoutines passes over a wait issued in the current frame, so even a wait of zero seconds
    // lasts until a later frame.
    state->issuedFrame = t.frameCount;
    // A wait of 2 seconds issued at 10.5 is due at 12.5, on the real clock for Realtime and on the
    // scaled one otherwise.
    state->wakeAt = (kind == RoutineState::Wait::Realtime ? t.unscaledTime : t.time) + static_cast<double>(seconds);
}

namespace {
// The handles are cleared before destroy runs, so a destructor inside the coroutine that leads
// back here finds no root and cannot destroy it twice. A second call only sets the flag again.
void KillRoutine(RoutineState& s) {
    if (s.root) {
        auto root = s.root;
        s.root = {};
        s.leaf = {};
        root.destroy();
    }
    s.finished = true;
}

void ResumeRoutine(RoutineState& s) {
    // While this is set, Stop only marks the routine as cancelled, because a coroutine must not be
    // destroyed while it is executing.
    s.running = true;
    s.wait = RoutineState::Wait::None;
    // The leaf runs to its next wait; a child it starts, or a parent a child hands back to, runs on here.
    s.next = s.leaf;
    while (s.next) std::exchange(s.next, {}).resume();
    s.running = false;
    // The error is taken out before the state is torn down, then thrown on to whoever resumed the
    // routine, StartRoutine or RunRoutines.
    if (s.error) {
        auto e = s.error;
        s.error = nullptr;
        KillRoutine(s);
        std::rethrow_exception(e);
    }
    // A natural end and a Stop made during the run both free the coroutine here, once it is no
    // longer executing.
    if (s.finished || s.cancelled) KillRoutine(s);
}
}  // namespace

// The handle refers to the state weakly, so the answer is also false after the world has dropped
// the routine.
bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void RoutineHandle::Stop() {
    auto s = state_.lock();
    if (!s || s->finished) return;
    if (s->running) s->cancelled = true;  // it ends at its next wait
    else KillRoutine(*s);
}

// Runs the routine at once up to its first wait, so its opening part is done when this returns and
// the handle may already belong to a finished routine. An empty routine or an inactive owner gives
// an empty handle.
RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    if (!owner.node_ || !owner.node_->ActiveInHierarchy()) {
        // Release gave up ownership, so the coroutine has to be freed by hand on this path.
        handle.destroy();
        log::Warning("StartRoutine: the routine of a component on '" + (owner.node_ ? owner.node_->Name() : std::string("?")) +
                     "' was not started because its node is inactive; activate the node first");
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->world = this;
    s->owner = &owner;
    s->root = handle;
    s->leaf = handle;
    // The coroutine points to its state without owning it; the entry in routines_ keeps the state
    // alive until the routine has finished.
    handle.promise().state = s.get();
    // Finished entries are swept only past 16, so a component with few routines pays nothing for
    // it. With 17 entries of which 15 are finished, 2 stay and the new one makes 3.
    if (owner.routines_.size() > 16) {
        auto& list = owner.routines_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { auto p = w.lock(); return !p || p->finished; }), list.end());
    }
    // Both lists get the routine before its first run, so code called from inside it can already
    // find it there.
    owner.routines_.push_back(s);
    routines_.push_back(s);
    ResumeRoutine(*s);
    return RoutineHandle(s);
}

// The text alone is the key: the same message at another level is dropped too.
void World::LogOnce(LogLevel level, const std::string& message) {
    if (loggedOnce_.insert(message).second) log::Write(level, message);
}

// Finished routines stay listed until RunRoutines sweeps them, so the list's size would count too
// many.
std::size_t World::LiveRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

void World::RunRoutines() {
    // Routines started during the loop land behind n and have already run to their first wait.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = routines_[i];  // a copy: the list may grow while it runs
        if (s->finished || s->issuedFrame == time.frameCount) continue;
        bool ready = false;
        // At a time scale of 0, waits for scaled seconds or for a frame hold even when they are
        // due; real-time waits go on.
        switch (s->wait) {
            case RoutineState::Wait::Seconds: ready = time.timeScale > 0.f && time.time + kWaitEpsilon >= s->wakeAt; break;
            case RoutineState::Wait::Realtime: ready = time.unscaledTime + kWaitEpsilon >= s->wakeAt; break;
            case RoutineState::Wait::Frame: ready = time.timeScale > 0.f; break;
            case RoutineState::Wait::None: break;
        }
        if (ready) ResumeRoutine(*s);
    }
    // The sweep comes after the loop, so no entry shifts under the index while routines run.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& s) { return s->finished; }), routines_.end());
}

void World::StopRoutines(Component& c) { c.StopAllRoutines(); }

// ---------------------------------------------------------------------------------------------
// World

World::World() : prevCurrent_(g_current) { g_current = this; }

World::~World() {
    tearingDown_ = true;
    // Nodes go before subsystems, so OnDisable and OnDestroy can still reach the services they
    // use.
    DestroyAllNow(false);
    prototypes_.clear();
    for (auto& s : routines_) KillRoutine(*s);
    routines_.clear();
    // With the index emptied first, a subsystem's destructor that asks for another gets null and
    // not a pointer to one already freed.
    subsystemIndex_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back();  // the last added goes first
    // Worlds must end in the reverse order of their creation, so that the one restored here still
    // exists.
    if (g_current == this) g_current = prevCurrent_;
}

World* World::Current() { return g_current; }

World& World::Get() {
    if (!g_current) throw std::logic_error("World::Get: no world exists; create an engine::World first");
    return *g_current;
}

// The key is the type it is registered as, which may be a base of the real one. The duplicate
// check comes before any change, so a throw leaves the world as it was. The order of adding is the
// order of running in a phase.
void World::AddSubsystemImpl(std::type_index type, std::unique_ptr<Subsystem> s) {
    if (subsystemIndex_.count(type)) throw std::logic_error(std::string("World: a subsystem of type ") + type.name() + " is already registered");
    subsystemIndex_[type] = s.get();
    subsystems_.push_back(std::move(s));
}

void World::OnLayerChanged(Node& node) {
    for (auto& s : subsystems_) s->OnLayerChanged(node);
}

// --- nodes -----------------------------------------------------------------------------------

std::unique_ptr<Node> World::NewDetached(std::string name) { return std::unique_ptr<Node>(new Node(*this, std::move(name))); }

Node* World::CreateNode(std::string name, Node* parent) {
    auto node = NewDetached(std::move(name));
    Node* raw = node.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(node));
        parent->ChildrenChanged();
    } else {
        roots_.push_back(std::move(node));
    }
    // The node must already be in its list here: a top node counts as live only once roots_ holds
    // it, and a child takes its state from the parent.
    RefreshActivation(*raw);
    return raw;
}

// Moves ownership only; unlike AttachRoot it leaves activation and the cached transform alone.
void World::AttachTop(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    roots_.push_back(std::move(node));
}

// Hands the node with everything below it to the caller, without touching activation. Null means
// that the list holds no such node, as with a detached root or a prototype.
std::unique_ptr<Node> World::DetachFrom(Node& node) {
    auto& list = node.parent_ ? node.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &node) {
            std::unique_ptr<Node> owned = std::move(*it);
            list.erase(it);
            node.parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

Node* World::Instantiate(const Template& tmpl, Node* parent) {
    auto root = NewDetached(tmpl.Name());
    // The tree is built while it is still detached, so no component wakes before the whole tree
    // stands.
    tmpl.BuildInto(*root);
    // Marks the root alone, and before activation, so Awake can already tell which template the
    // tree came from.
    root->sourceTemplate_ = &tmpl;
    Node* raw = root.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(root));
        parent->ChildrenChanged();
    } else {
        roots_.push_back(std::move(root));
    }
    raw->MarkTransformDirty();
    RefreshActivation(*raw);
    return raw;
}

Node* World::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Node* parent) {
    auto root = NewDetached(tmpl.Name());
    tmpl.BuildInto(*root);
    root->sourceTemplate_ = &tmpl;
    Node* raw = root.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(root));
        parent->ChildrenChanged();
    } else {
        roots_.push_back(std::move(root));
    }
    raw->MarkTransformDirty();  // what the build read of its world pose was without the parent
    // The pose is set before activation, so Awake and OnEnable already see it.
    raw->SetPositionAndRotation(position, rotation);
    RefreshActivation(*raw);
    return raw;
}

// The tree must come without a parent, since parent_ is not cleared here. A null tree gives null
// back.
Node* World::AttachRoot(std::unique_ptr<Node> root) {
    if (!root) return nullptr;
    Node* raw = root.get();
    roots_.push_back(std::move(root));
    raw->MarkTransformDirty();
    RefreshActivation(*raw);
    return raw;
}

// Built on first request and kept. The tree never enters roots_, so it is never live and its
// components do not wake. The slot reference stays valid if the build asks for another prototype,
// because unordered_map keeps references through a rehash.
Node& World::Prototype(const Template& tmpl) {
    auto& slot = prototypes_[&tmpl];
    if (!slot) {
        slot = NewDetached(tmpl.Name());
        tmpl.BuildInto(*slot);
        slot->sourceTemplate_ = &tmpl;
    }
    return *slot;
}

// A match anywhere under the first root wins over a later root of the same name.
Node* World::Find(std::string_view name) const {
    for (const auto& r : roots_) {
        if (r->Name() == name) return r.get();
        if (Node* n = r->FindChild(name)) return n;
    }
    return nullptr;
}

void World::Clear() {
    // The frame's loops hold counts and indices into the lists that are shortened below.
    if (inFrame_) throw std::logic_error("World::Clear: called during a frame; clear the world between frames");
    delayedDestroys_.clear();
    DestroyAllNow(false);
    // Requests queued by callbacks during the destruction above are dropped.
    destroyNodes_.clear();
    destroyComponents_.clear();
    prototypes_.clear();
    // Disable leaves nulls behind and no EndOfFrame follows here, so all three lists are closed up
    // and their entries renumbered on the spot.
    updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
    for (std::size_t i = 0; i < updates_.size(); ++i) updates_[i]->updateIndex_ = static_cast<int>(i);
    lateUpdates_.erase(std::remove(lateUpdates_.begin(), lateUpdates_.end(), nullptr), lateUpdates_.end());
    for (std::size_t i = 0; i < lateUpdates_.size(); ++i) lateUpdates_[i]->lateIndex_ = static_cast<int>(i);
    updateHoles_ = lateHoles_ = 0;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), nullptr), pending_.end());
    for (std::size_t i = 0; i < pending_.size(); ++i) pending_[i]->pendingIndex_ = static_cast<int>(i);
}

void World::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    if (node->parent_) node->SetParent(nullptr, true);  // only whole trees at the top survive a scene change
    // DestroyAllNow reads this flag on roots only.
    node->persistent_ = true;
}

// --- activation and the component lifecycle ---------------------------------------------------

void World::RefreshActivation(Node& node) {
    // live_ follows ownership: a node is live when its top ancestor is one of the world's roots.
    const bool parentLive = node.parent_ ? node.parent_->live_ : std::any_of(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &node; });
    struct Live {
        static void Set(Node& n, bool live) {
            n.live_ = live;
            for (std::size_t i = 0; i < n.ChildCount(); ++i) Set(*n.Child(i), live);
        }
    };
    // Only a changed state is spread downwards, so a tree built detached is marked once, when it
    // is attached.
    if (node.live_ != parentLive) Live::Set(node, parentLive);

    // The outermost call works in lists kept for it (a fighter taken from its pool and sent back is
    // a change every few frames); calls made from its callbacks use lists of their own.
    struct Depth {
        // The destructor lowers the count even when a callback throws, so the next outermost call
        // is again recognised by a depth of 1.
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(activationDepth_);
    std::vector<Node*> ownOn, ownOff;
    // A nested call on the same lists would clear them while the outer loops are still walking
    // through them.
    std::vector<Node*>& on = activationDepth_ == 1 ? activationOn_ : ownOn;
    std::vector<Node*>& off = activationDepth_ == 1 ? activationOff_ : ownOff;
    on.clear();
    off.clear();
    const bool parentActive = node.parent_ ? node.parent_->activeInHierarchy_ : true;
    // All states below are settled before the first callback runs, so no callback sees a
    // half-switched tree.
    CollectActivation(node, parentActive, on, off);

    for (Node* n : off) {
        // Loops by index, because a callback may add a component and so move the vector's storage.
        for (std::size_t i = 0; i < n->components_.size(); ++i) {
            Component& c = *n->components_[i];
            if (c.enabledNow_) Disable(c);
            // Disabled components are included, since StartRoutine asks only for an active node.
            c.StopAllRoutines();
        }
    }
    // Every component of the activation is created before any is enabled, so OnEnable can rely on
    // its neighbours' Awake having run.
    for (Node* n : on) {
        // The node is checked again for each component, because an earlier Awake may have switched
        // it off.
        for (std::size_t i = 0; i < n->components_.size() && n->activeInHierarchy_; ++i) {
            Component& c = *n->components_[i];
            if (!c.awoken_) Awaken(c);
        }
    }
    for (Node* n : on) {
        for (std::size_t i = 0; i < n->components_.size() && n->activeInHierarchy_; ++i) {
            Component& c = *n->components_[i];
            // A nested activation during the Awake pass may have enabled the component already, so
            // enabledNow_ keeps OnEnable from running twice.
            if (c.awoken_ && c.enabled_ && !c.enabledNow_) Enable(c);
        }
    }
}

// Parents are listed before their children. When a parent is switched on but its child has
// activeSelf_ false, the parent goes into on, while the child stays inactive and its whole branch
// is skipped.
void World::CollectActivation(Node& n, bool parentActive, std::vector<Node*>& on, std::vector<Node*>& off) {
    const bool now = n.live_ && n.activeSelf_ && parentActive;
    if (now == n.activeInHierarchy_) return;  // unchanged here means unchanged below
    n.activeInHierarchy_ = now;
    (now ? on : off).push_back(&n);
    for (auto& ch : n.children_) CollectActivation(*ch, now, on, off);
}

void World::Awaken(Component& c) {
    // Set before the call, so an activation started from within Awake does not run it again.
    c.awoken_ = true;
    c.Awake();
}

// Queues the component before OnEnable, so a component that disables itself in there finds its
// entry and can blank it. One that was disabled and enabled again also passes through the queue to
// get back into the update lists.
void World::Enable(Component& c) {
    c.enabledNow_ = true;
    c.pendingIndex_ = static_cast<int>(pending_.size());
    pending_.push_back(&c);
    c.OnEnable();
}

// Entries are blanked and not erased, so loops running over the lists keep their places. pending_
// needs no count of holes, since RunStarts removes everything it has passed, nulls included.
void World::Disable(Component& c) {
    c.enabledNow_ = false;
    if (c.updateIndex_ >= 0) {
        updates_[static_cast<std::size_t>(c.updateIndex_)] = nullptr;
        c.updateIndex_ = -1;
        ++updateHoles_;
    }
    if (c.lateIndex_ >= 0) {
        lateUpdates_[static_cast<std::size_t>(c.lateIndex_)] = nullptr;
        c.lateIndex_ = -1;
        ++lateHoles_;
    }
    if (c.pendingIndex_ >= 0) {
        pending_[static_cast<std::size_t>(c.pendingIndex_)] = nullptr;
        c.pendingIndex_ = -1;
    }
    c.OnDisable();
}

// --- destruction -----------------------------------------------------------------------------

void World::Destroy(Node* node, float delaySeconds) {
    // A node already marked is ignored. A delayed request does not mark it, so a later immediate
    // one still works, and of several delays the earliest wins.
    if (!node || node->destroyPending_) return;
    if (delaySeconds > 0.f) {
        // A delay of 1.5 asked for at scaled time 4 falls due at 5.5.
        delayedDestroys_.push_back({Ref<Node>(node), time.time + static_cast<double>(delaySeconds)});
        return;
    }
    // Marking the whole subtree makes later requests for a child or its components drop out, as
    // destroying the top covers them.
    struct Mark {
        static void Set(Node& n) {
            n.destroyPending_ = true;
            for (auto& c : n.components_) c->destroyPending_ = true;
            for (auto& ch : n.children_) Set(*ch);
        }
    };
    Mark::Set(*node);
    destroyNodes_.emplace_back(node);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.emplace_back(component);
}

// Works in passes over the subtree: everything is disabled first, then OnDestroy is called, and
// the memory goes last. OnDestroy can therefore still reach neighbours, which are all disabled by
// then.
void World::DestroyNow(Node& node) {
    std::vector<Ref<Node>> subtree;
    CollectSubtree(node, subtree);
    for (auto& r : subtree) {
        Node* n = r.Get();
        if (!n) continue;
        n->destroyPending_ = true;
        // Cleared before the callbacks, so StartRoutine turns down routines that OnDisable tries
        // to start.
        n->activeInHierarchy_ = false;
        for (std::size_t i = 0; i < n->components_.size(); ++i) {
            Component& c = *n->components_[i];
            c.destroyPending_ = true;
            if (c.enabledNow_) Disable(c);
            c.StopAllRoutines();
        }
    }
    for (auto& r : subtree) {
        Node* n = r.Get();
        if (!n) continue;
        for (std::size_t i = 0; i < n->components_.size(); ++i) {
            Component& c = *n->components_[i];
            if (c.awoken_) {
                c.awoken_ = false;  // OnDestroy once
                c.OnDestroy();
            }
        }
    }
    // The callbacks above may have freed the top node already.
    Node* n = subtree.front().Get();
    if (!n) return;
    if (auto it = std::find_if(prototypes_.begin(), prototypes_.end(), [&](const auto& p) { return p.second.get() == n; }); it != prototypes_.end()) {
        log::Error("World::Destroy: '" + n->Name() + "' is a template prototype and cannot be destroyed");
        return;
    }
    // Dropping this owner frees the node and its children. If no list owned the node, DetachFrom
    // gives null and nothing is freed here.
    std::unique_ptr<Node> owned = DetachFrom(*n);
    owned.reset();
}

void World::DestroyComponentNow(Component& c) {
    if (c.enabledNow_) Disable(c);
    c.StopAllRoutines();
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    Node* n = c.node_;
    auto& list = n->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Erasing the entry frees c and invalidates the iterator, so nothing may use either
            // afterwards.
            list.erase(it);
            return;
        }
    }
}

void World::DestroyAllNow(bool keepPersistent) {
    // Collected first, because each DestroyNow erases from roots_ and a callback may take another
    // root with it.
    std::vector<Ref<Node>> tops;
    for (auto& r : roots_)
        if (!keepPersistent || !r->persistent_) tops.emplace_back(r.get());
    for (auto& r : tops)
        if (Node* n = r.Get()) DestroyNow(*n);
}

// --- the frame -------------------------------------------------------------------------------

void World::RunPhase(Phase phase) {
    // A subsystem whose Phases is 10 (Tweens 2 plus Physics 8) runs for Physics, as 10 & 8 is not
    // zero, but not for Animation, as 10 & 4 is.
    const auto bit = static_cast<std::uint32_t>(phase);
    for (std::size_t i = 0; i < subsystems_.size(); ++i)
        if (subsystems_[i]->Phases() & bit) subsystems_[i]->Run(phase, *this);
}

void World::RunStarts() {
    const std::size_t n = pending_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = pending_[i];
        if (!c) continue;
        // The slot is given up before Start, so a Disable from inside Start does not look for it.
        c->pendingIndex_ = -1;
        pending_[i] = nullptr;
        if (!c->enabledNow_) continue;
        // A component that was enabled again comes through here without a second Start.
        if (!c->started_) {
            c->started_ = true;
            c->Start();
        }
        // Start may have disabled its own component, which must then stay out of the update lists.
        if (!c->enabledNow_) continue;
        if (!c->noUpdate_ && c->updateIndex_ < 0) {
            c->updateIndex_ = static_cast<int>(updates_.size());
            updates_.push_back(c);
        }
        if (!c->noLateUpdate_ && c->lateIndex_ < 0) {
            c->lateIndex_ = static_cast<int>(lateUpdates_.size());
            lateUpdates_.push_back(c);
        }
    }
    // Components enabled during their neighbours' Start wait behind the first n for the next frame.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    // The remaining entries moved down by n: with n at 3, the one at place 4 is now at 1.
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i]) pending_[i]->pendingIndex_ = static_cast<int>(i);
}

void World::RunUpdates() {
    const std::size_t n = updates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (!c) continue;
        c->Update();
        // With noUpdate_ set after the call, the component leaves the list and RunStarts does not
        // add it again. A negative index means that Update disabled it, and Disable has already
        // counted that hole.
        if (c->noUpdate_ && c->updateIndex_ >= 0) {
            updates_[i] = nullptr;
            c->updateIndex_ = -1;
            ++updateHoles_;
        }
    }
}

void World::RunLateUpdates() {
    const std::size_t n = lateUpdates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdates_[i];
        if (!c) continue;
        c->LateUpdate();
        // The same rule as in RunUpdates, with its own index and count of holes.
        if (c->noLateUpdate_ && c->lateIndex_ >= 0) {
            lateUpdates_[i] = nullptr;
            c->lateIndex_ = -1;
            ++lateHoles_;
        }
    }
}

void World::EndOfFrame() {
    if (!delayedDestroys_.empty()) {
        // Due entries are moved out first and handed to Destroy after the walk, which puts them
        // into the queue emptied below.
        std::vector<DelayedDestroy> due;
        for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
            if (!it->node) it = delayedDestroys_.erase(it);
            else if (time.time + kWaitEpsilon >= it->at) {
                due.push_back(*it);
                it = delayedDestroys_.erase(it);
            } else ++it;
        }
        for (auto& d : due) Destroy(d.node.Get());
    }
    // OnDisable and OnDestroy may ask for more destructions, so rounds go on until both queues are
    // empty and those are carried out in this same frame. Each round takes the queues over,
    // leaving the callbacks fresh ones to add to.
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& c : components)
            if (Component* p = c.Get()) DestroyComponentNow(*p);
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& r : nodes)
            if (Node* p = r.Get()) DestroyNow(*p);
    }
    // Comes before the lists are closed up, so holes it may leave are gone by the next frame.
    scenes_.AdvanceLoads();
    // A list of A, null, B becomes A, B, and B's index goes from 2 to 1. No update loop is running
    // by now, so entries may move.
    if (updateHoles_ > 0) {
        updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
        for (std::size_t i = 0; i < updates_.size(); ++i) updates_[i]->updateIndex_ = static_cast<int>(i);
        updateHoles_ = 0;
    }
    if (lateHoles_ > 0) {
        lateUpdates_.erase(std::remove(lateUpdates_.begin(), lateUpdates_.end(), nullptr), lateUpdates_.end());
        for (std::size_t i = 0; i < lateUpdates_.size(); ++i) lateUpdates_[i]->lateIndex_ = static_cast<int>(i);
        lateHoles_ = 0;
    }
}

void World::Step(float dt) {
    // A negative delta counts as zero, so neither clock is turned back by it.
    if (dt < 0.f) dt = 0.f;
    inFrame_ = true;
    // Counted before any phase, so routines that waited in the last frame no longer match the
    // current number.
    ++time.frameCount;
    time.unscaledDeltaTime = dt;
    // A dt of 0.02 at a scale of 0.5 gives 0.01 of scaled time, which is added before the phases,
    // so they see the time with this frame included.
    time.deltaTime = dt * time.timeScale;
    time.unscaledTime += static_cast<double>(dt);
    time.time += static_cast<double>(time.deltaTime);

    RunPhase(Phase::Input);
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunPhase(Phase::Tweens);
    RunPhase(Phase::Animation);
    RunPhase(Phase::Physics);
    RunLateUpdates();
    EndOfFrame();
    // Drawing runs outside the frame: destruction is done, and Clear no longer throws.
    inFrame_ = false;
    RunPhase(Phase::Draw);
}

// No routine is resumed here, yet unscaled time moves on, so a real-time wait that runs out during
// the pause continues in the next Step.
void World::StepInterface(float dt) {
    if (dt < 0.f) dt = 0.f;
    inFrame_ = true;
    ++time.frameCount;
    time.unscaledDeltaTime = dt;
    time.deltaTime = 0.f;
    time.unscaledTime += static_cast<double>(dt);

    RunPhase(Phase::Input);
    // What the interface shows while paused (a pause panel) comes alive as in any frame.
    RunStarts();
    // Delays count scaled seconds, so one of 2 seconds does not run down here; immediate requests
    // are carried out as usual.
    EndOfFrame();
    inFrame_ = false;
    RunPhase(Phase::Draw);
}

// A count of zero or less runs no frame.
void World::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

}  // namespace engine
