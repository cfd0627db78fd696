#pragma once
// The scene's one pool manager: hands out pooled copies by template and takes them back, now or after
// a delay. A second manager destroys its own node.
//
// Handed-out copies live wherever their users put them and may be destroyed with a level: every record
// holds Refs, lookups never touch the pointer they are given, and a copy that is gone simply drops out.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/util/pool.hpp"
#include "core/util/pool_object.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace Quarrix {

class PoolManager : public engine::Component {
public:
    // The registered manager, or none.
    static PoolManager* Instance();

    // A copy from the first pool (in scene order) whose template's IPoolObject is poolObject: placed at
    // position and rotation under parent, active. None when no pool serves that template.
    IPoolObject* GetPoolObject(IPoolObject* poolObject, const engine::Vec3& position, const engine::Quat& rotation,
                               engine::Node* parent);
    // True if poolObject was out from this manager and is now back (or, its pool being gone, destroyed).
    // False, touching nothing, for anything else: the caller keeps owning it.
    bool ReturnObject(IPoolObject* poolObject);
    // True if poolObject is out; it comes back after time seconds, unless it has been returned meanwhile
    // (even if it has since been handed out again: the delay belonged to the earlier use).
    bool ReturnObject(IPoolObject* poolObject, float time);
    // Drops every pending delayed return, then takes back everything that is out, in the order it went out.
    void ReturnAllObjects();

    bool IsHandedOut(const IPoolObject* poolObject) const;
    std::size_t HandedOutCount() const;
    const std::vector<engine::Ref<Pool>>& Pools() const { return pools; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Lending {
        engine::Ref<IPoolObject> object;
        engine::Ref<Pool> pool;
        std::uint64_t ticket = 0;  // which hand-out of the object this is
    };

    // The live record for poolObject, or none; a record whose object is gone is erased on the way.
    Lending* Find(const IPoolObject* poolObject);
    // Never reads through poolObject: it may point at something already freed.
    bool Take(const IPoolObject* poolObject);
    engine::Routine Die(engine::Ref<IPoolObject> poolObject, std::uint64_t ticket, float time);

    std::vector<engine::Ref<Pool>> pools;
    // Keyed by address for lookup only; the Ref in the record decides whether the entry still stands.
    std::unordered_map<const IPoolObject*, Lending> poolingOfObjects;
    std::uint64_t nextTicket_ = 1;
};

}  // namespace Quarrix
