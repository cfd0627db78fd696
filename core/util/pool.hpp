#pragma once
// One pool per pooled template, on a node below the pool manager. It makes poolCount inactive copies
// when created and keeps at most poolCount idle ones; while copies are out it grows without limit.
//
// Idle copies sit inactive below the pool's node. Anything may still destroy one (or the whole pool),
// so the idle stack holds Refs and dead entries are skipped, never handed out.
#include <cstddef>
#include <vector>

#include "core/util/init_component.hpp"
#include "core/util/pool_object.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace Quarrix {

class Pool : public engine::Component {
public:
    Pool() = default;
    Pool(const engine::Template* prefab, int count) : poolObjectGOPrefab(prefab), poolCount(count) {}

    // Authored: the template to copy (its root must carry an IPoolObject) and the number of copies.
    const engine::Template* poolObjectGOPrefab = nullptr;
    int poolCount = 0;

    // The IPoolObject on the template's prototype, or none when the template has none (the pool then
    // stays empty and serves nothing).
    IPoolObject* PoolObjectPrefab();

    // A new copy at the pool's pose, moved under parent (world pose kept), inactive.
    IPoolObject* CreateObject(engine::Node* parent);
    // The most recently returned idle copy (or a new one when none is idle), moved under parent with
    // its world pose kept, still inactive.
    IPoolObject* GetObject(engine::Node* parent);
    // Back on the idle stack, reset (RetunrToPool), inactive and under the pool; destroyed instead when
    // poolCount copies are idle already. A copy already idle, or one of another template, is left alone.
    void ReturObject(IPoolObject* poolObject);

    // Idle copies still alive.
    std::size_t IdleCount();

protected:
    void Awake() override;

private:
    bool Setup();
    IPoolObject* NewCopy(engine::Node* parent);
    void DropDeadIdle();

    InitComponent initComponent_;
    engine::Ref<IPoolObject> poolObjectPrefab;
    std::vector<engine::Ref<IPoolObject>> allPoolObjects;  // the top is the back
};

}  // namespace Quarrix
