/*
 * Keeps a stack of inactive copies of one template and lends them out. Setup fills the stack
 * through NewCopy, GetObject pops from the back or builds another copy when none is left, and
 * ReturObject resets a copy and pushes it back. Each public method first goes through the same
 * initComponent_ step as Awake, so a pool can be asked for a copy before its own Awake has run.
 */
#include "core/util/pool.hpp"

#include <algorithm>
#include <string>

#include "core/util/pool_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void Pool::Awake() {
    initComponent_.AwakeInit([this] { return Setup(); });
}

// Appends to the stack without clearing it, so a second full run would double the stock. Every
// path returns true, a missing or unsuitable template included.
bool Pool::Setup() {
    if (GetNode()->IsDestroyed()) return true;  // a duplicate manager's pools: copies would only die with them
    if (!poolObjectGOPrefab) {
        GetWorld().LogOnce(engine::LogLevel::Error, "Pool on '" + GetNode()->Name() + "': poolObjectGOPrefab is not set; the pool stays empty");
        return true;
    }
    IPoolObject* prefab = GetWorld().Prototype(*poolObjectGOPrefab).GetComponent<IPoolObject>();
    if (!prefab) {
        GetWorld().LogOnce(engine::LogLevel::Error, "Pool on '" + GetNode()->Name() + "': template '" + poolObjectGOPrefab->Name() +
                           "' has no IPoolObject component on its root; the pool stays empty");
        return true;
    }
    // Must be set before the loop: NewCopy returns null while it is empty. PoolManager also finds
    // the right pool by comparing this object's node.
    poolObjectPrefab = prefab;
    for (int i = 0; i < poolCount; ++i) {
        IPoolObject* copy = NewCopy(GetNode());
        if (!copy) break;
        allPoolObjects.emplace_back(copy);
    }
    return true;
}

IPoolObject* Pool::PoolObjectPrefab() {
    initComponent_.AwakeInit([this] { return Setup(); });
    return poolObjectPrefab.Get();
}

IPoolObject* Pool::CreateObject(engine::Node* parent) {
    initComponent_.AwakeInit([this] { return Setup(); });
    return NewCopy(parent);
}

IPoolObject* Pool::NewCopy(engine::Node* parent) {
    if (!poolObjectPrefab) return nullptr;
    engine::World& world = GetWorld();
    engine::Node* self = GetNode();
    engine::Node* node = world.Instantiate(*poolObjectGOPrefab, self->Position(), self->Rotation(), nullptr);
    IPoolObject* copy = node->GetComponent<IPoolObject>();
    // The component must report the root itself as its node, because that is the node the pool
    // moves, hides and destroys.
    if (!copy || copy->SceneNode() != node) {
        // The prototype had one; a template whose build differs from one run to the next is broken.
        GetWorld().LogOnce(engine::LogLevel::Error, "Pool on '" + self->Name() + "': a copy of template '" + poolObjectGOPrefab->Name() +
                           "' has no IPoolObject on its root; it was discarded");
        world.Destroy(node);
        return nullptr;
    }
    node->SetParent(parent, true);
    node->SetActive(false);
    return copy;
}

IPoolObject* Pool::GetObject(engine::Node* parent) {
    initComponent_.AwakeInit([this] { return Setup(); });
    // Each round pops one entry, so the loop ends even if all are dead. With A below a destroyed
    // B, B is dropped and A is handed out.
    while (!allPoolObjects.empty()) {
        IPoolObject* copy = allPoolObjects.back().Get();
        allPoolObjects.pop_back();
        engine::Node* node = copy ? copy->SceneNode() : nullptr;
        if (!node || node->IsDestroyed()) continue;  // freed, or going this frame
        node->SetParent(parent, true);
        return copy;
    }
    return NewCopy(parent);
}

void Pool::ReturObject(IPoolObject* poolObject) {
    initComponent_.AwakeInit([this] { return Setup(); });
    if (!poolObject) return;
    engine::Node* node = poolObject->SceneNode();
    if (!node || node->IsDestroyed()) return;
    if (node->SourceTemplate() != poolObjectGOPrefab || !poolObjectPrefab) {
        GetWorld().LogOnce(engine::LogLevel::Error, "Pool on '" + GetNode()->Name() + "': '" + node->Name() +
                           "' was not made from this pool's template; it was not taken");
        return;
    }
    // Dead entries go first so that they don't use up room: with poolCount 3 and three entries,
    // one of them dead, the returning copy is kept instead of destroyed.
    DropDeadIdle();
    const bool idle = std::any_of(allPoolObjects.begin(), allPoolObjects.end(), [&](const auto& r) { return r.Get() == poolObject; });
    if (idle) return;  // a second return would let two users get the same copy
    if (static_cast<int>(allPoolObjects.size()) >= poolCount) {
        GetWorld().Destroy(node);
        return;
    }
    // Pushed before the reset, so if RetunrToPool returns the same object again, the idle check
    // above stops it.
    allPoolObjects.emplace_back(poolObject);
    poolObject->RetunrToPool();
    node->SetActive(false);
    node->SetParent(GetNode(), true);
}

std::size_t Pool::IdleCount() {
    initComponent_.AwakeInit([this] { return Setup(); });
    DropDeadIdle();
    return allPoolObjects.size();
}

// Keeps the order of the survivors, so the back is still the most recently returned copy.
void Pool::DropDeadIdle() {
    allPoolObjects.erase(std::remove_if(allPoolObjects.begin(), allPoolObjects.end(),
                                        [](const auto& r) {
                                            IPoolObject* o = r.Get();
                                            return !o || !o->SceneNode() || o->SceneNode()->IsDestroyed();
                                        }),
                         allPoolObjects.end());
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
// A poolCount of 0 is allowed: each copy is then built on demand and destroyed on return, since 0
// idle already reaches the limit.
const engine::reflect::ComponentType<Quarrix::Pool> kPoolType{"Pool", [](auto& t) {
    t.Field("poolObjectGOPrefab", &Quarrix::Pool::poolObjectGOPrefab).Required().MustBeSet().template RootCarries<Quarrix::IPoolObject>()
        .Field("poolCount", &Quarrix::Pool::poolCount).Range(0, 1000);
}};
}  // namespace
