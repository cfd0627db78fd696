#include "core/util/pool_manager.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {
namespace {
engine::Ref<PoolManager> g_instance;
}

PoolManager* PoolManager::Instance() { return g_instance.Get(); }

void PoolManager::Awake() {
    PoolManager* registered = g_instance.Get();
    // One already on its way out this frame does not count: its replacement must not remove itself.
    if (registered && registered != this && !registered->IsDestroyed()) {
        engine::log::Warning("PoolManager on '" + GetNode()->Name() + "': a pool manager is already registered (on '" +
                             registered->GetNode()->Name() + "'); this node is destroyed");
        GetWorld().Destroy(GetNode());
        return;
    }
    g_instance = this;
    poolingOfObjects.clear();
    pools.clear();
    for (Pool* p : GetNode()->GetComponentsInChildren<Pool>(false)) pools.emplace_back(p);
}

void PoolManager::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

PoolManager::Lending* PoolManager::Find(const IPoolObject* poolObject) {
    auto it = poolingOfObjects.find(poolObject);
    if (it == poolingOfObjects.end()) return nullptr;
    if (!it->second.object) {  // freed with whatever held it; the address may since belong to another object
        poolingOfObjects.erase(it);
        return nullptr;
    }
    return &it->second;
}

bool PoolManager::IsHandedOut(const IPoolObject* poolObject) const {
    auto it = poolingOfObjects.find(poolObject);
    return it != poolingOfObjects.end() && it->second.object;
}

std::size_t PoolManager::HandedOutCount() const {
    return static_cast<std::size_t>(std::count_if(poolingOfObjects.begin(), poolingOfObjects.end(), [](const auto& e) { return e.second.object.IsAlive(); }));
}

IPoolObject* PoolManager::GetPoolObject(IPoolObject* poolObject, const engine::Vec3& position, const engine::Quat& rotation,
                                        engine::Node* parent) {
    if (!poolObject) return nullptr;
    engine::Node* templateNode = poolObject->SceneNode();
    if (!templateNode) return nullptr;
    Pool* pool = nullptr;
    for (const auto& ref : pools) {
        Pool* p = ref.Get();
        if (!p || p->IsDestroyed()) continue;
        IPoolObject* prefab = p->PoolObjectPrefab();  // none for an empty pool: never a match
        if (prefab && prefab->SceneNode() == templateNode) {
            pool = p;
            break;
        }
    }
    if (!pool) return nullptr;
    IPoolObject* copy = pool->GetObject(parent);
    if (!copy) return nullptr;
    engine::Node* node = copy->SceneNode();
    node->SetPositionAndRotation(position, rotation);
    // Recorded before activation, so the copy's own OnEnable already sees itself as handed out.
    poolingOfObjects[copy] = Lending{engine::Ref<IPoolObject>(copy), engine::Ref<Pool>(pool), nextTicket_++};
    node->SetActive(true);
    return copy;
}

bool PoolManager::ReturnObject(IPoolObject* poolObject) { return Take(poolObject); }

bool PoolManager::Take(const IPoolObject* poolObject) {
    Lending* lending = Find(poolObject);
    if (!lending) return false;
    const Lending taken = *lending;
    poolingOfObjects.erase(poolObject);
    IPoolObject* object = taken.object.Get();
    engine::Node* node = object->SceneNode();
    if (!node || node->IsDestroyed()) return false;  // already being destroyed: nothing to take back
    node->SetActive(false);
    Pool* pool = taken.pool.Get();
    if (pool && !pool->IsDestroyed()) {
        pool->ReturObject(object);
    } else {
        // Its pool is gone, and its holder was told never to destroy it: nobody else would.
        GetWorld().Destroy(node);
    }
    return true;
}

bool PoolManager::ReturnObject(IPoolObject* poolObject, float time) {
    Lending* lending = Find(poolObject);
    if (!lending) return false;
    // Not scheduled on an inactive manager (the engine says so in the log): then it is not taken either.
    return StartRoutine(Die(lending->object, lending->ticket, time)).IsRunning();
}

engine::Routine PoolManager::Die(engine::Ref<IPoolObject> poolObject, std::uint64_t ticket, float time) {
    co_await engine::WaitSeconds{time};
    IPoolObject* object = poolObject.Get();
    if (!object) co_return;
    Lending* lending = Find(object);
    if (lending && lending->ticket == ticket) Take(object);
}

void PoolManager::ReturnAllObjects() {
    StopAllRoutines();
    std::vector<std::pair<std::uint64_t, const IPoolObject*>> out;
    out.reserve(poolingOfObjects.size());
    for (const auto& [key, lending] : poolingOfObjects) out.emplace_back(lending.ticket, key);
    std::sort(out.begin(), out.end());
    for (const auto& entry : out) Take(entry.second);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::PoolManager> kPoolManagerType{"PoolManager"};
}  // namespace
